#pragma once
#include "book/bookoptions.h"

class VexaConf;

// The book engine's options as the settings have them.
BookOptions bookOptionsFrom(const VexaConf& conf);
