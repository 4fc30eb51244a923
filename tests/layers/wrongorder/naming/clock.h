#pragma once

#include "platform/clock.h"
#include "ui/window.h"
