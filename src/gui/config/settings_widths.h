// The columns of both settings pages, and of the rows built into them.
#pragma once

#include "gui/ui/builders.h"

constexpr int kSettingsLabelWidth = 500;
constexpr int kSettingsEntryWidth = 250;
constexpr FieldWidths kSettingsFieldWidths{kSettingsLabelWidth, kSettingsEntryWidth};
