#pragma once

#include "naming/clock.h"
#include "ui/window.h"

#include <QImage>
#include <QLabel>
