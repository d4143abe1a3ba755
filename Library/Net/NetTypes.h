// Registers the networking components with the type registry (SysHttp as a service, ConnectionWS
// as a behaviour), so that content and game logic can name them. Called once from the
// application's start-up; calling it again has no further effect.
#pragma once

namespace crisp {

void RegisterNetTypes();

}  // namespace crisp
