#pragma once

#include "naming/clock.h"

#include <QWidget>
