#pragma once
// Moved: the basic value types live in core/base.
#include "core/base/types.h"
