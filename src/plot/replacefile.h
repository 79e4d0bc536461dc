// Replacing a file lives with the platform's operations, where the settings
// use it too.
#pragma once

#include "platform/replacefile.h"
