#pragma once
// Moved: the program folder lives in core/base.
#include "core/base/paths.h"
