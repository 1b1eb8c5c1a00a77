#pragma once
// Conversion of the command line to the UTF-8 texts handed to the engine. Portable, so its rules hold (and are
// tested) on every platform; only reading the raw command line is platform code (Platform.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tinctoria::runner {

// The most UTF-16 units of one argument that are read.
inline constexpr std::size_t maxArgumentLength = 32767;

// The UTF-8 form of a terminated UTF-16 text, reading at most maxArgumentLength units. No text, an empty text and a
// text that is not valid UTF-16 (an unpaired surrogate) give the empty text.
std::string toUtf8(const char16_t* text);

// The arguments after the program's path, each converted with toUtf8, in order; an argument that cannot be
// converted stays in the list as an empty text. No command line (it could not be split) gives an empty list.
std::vector<std::string> argumentsAsUtf8(const std::optional<std::vector<std::u16string>>& commandLine);

// The running process's arguments as argumentsAsUtf8 gives them.
std::vector<std::string> commandLineAsUtf8();

} // namespace tinctoria::runner
