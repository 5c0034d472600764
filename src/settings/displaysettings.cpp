#include "settings/displaysettings.h"
