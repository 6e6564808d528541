// The compiled-in text tables, one per UI language. Each returns kMessageSlots
// entries indexed by message id; an empty text is one the language lacks.
#pragma once

#include "core/i18n/messages.h"

const char* const* englishMessages();
const char* const* polishMessages();
const char* const* germanMessages();
const char* const* russianMessages();
