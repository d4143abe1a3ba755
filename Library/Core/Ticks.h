// Every tick class and the tick scheduler, for users of the Tick factories.
#pragma once

#include "Library/Core/SysTick.h"
#include "Library/Core/Tick.h"
#include "Library/Core/TickDelay.h"
#include "Library/Core/TickDelegate.h"
#include "Library/Core/TickFrame.h"
#include "Library/Core/TickLerpBezier.h"
#include "Library/Core/TickLerpFloat.h"
#include "Library/Core/TickLerpVector3.h"
#include "Library/Core/TickLoop.h"
#include "Library/Core/TickParallel.h"
#include "Library/Core/TickRepeate.h"
#include "Library/Core/TickSequence.h"
