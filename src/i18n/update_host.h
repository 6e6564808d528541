// Host name of the maker's update server. Message CannotFindUpdateServer names
// it in its text, so both must change together.
#pragma once

inline constexpr char kUpdateServerHost[] = "update.korvantis.com";
