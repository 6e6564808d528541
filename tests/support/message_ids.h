// A message id in a failed assertion shows as its number in the catalogue,
// not as the bytes of an enum.
#pragma once

#include <ostream>

#include "core/i18n/messages.h"

inline void PrintTo(MessageId id, std::ostream* out)
{
    *out << "message " << messageSlot(id);
}
