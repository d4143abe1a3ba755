// The update manager's retry waits are the framework's RetryBackoff.
#pragma once

#include "Library/Kit/RetryBackoff.h"
