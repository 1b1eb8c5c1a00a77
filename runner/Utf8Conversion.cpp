/*
 * Turns the UTF-16 command line into UTF-8 arguments for the engine, dropping the program's path.
 * Each text is measured, then encoded strictly.
 */
#include "runner/Utf8Conversion.h"

#include "runner/Platform.h"

#include <QStringEncoder>
#include <QStringView>

namespace tinctoria::runner {

std::string toUtf8(const char16_t* text)
{
    if (!text)
        return {};
    std::size_t length = 0;
    // The bound is tested before the unit is read, so nothing past the limit is touched.
    while (length < maxArgumentLength && text[length] != u'\0')
        ++length;
    if (length == 0)
        return {};
    // Strict: an unpaired surrogate is an error, never a replacement character.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QByteArray utf8 = encoder.encode(QStringView(text, static_cast<qsizetype>(length)));
    if (encoder.hasError())
        return {};
    return utf8.toStdString();
}

std::vector<std::string> argumentsAsUtf8(const std::optional<std::vector<std::u16string>>& commandLine)
{
    std::vector<std::string> arguments;
    if (!commandLine || commandLine->empty())
        return arguments;
    // The check above rules out an empty list, so the subtraction cannot wrap.
    arguments.reserve(commandLine->size() - 1);
    // Positions are kept: {program, "a", invalid} becomes {"a", ""}.
    for (std::size_t i = 1; i < commandLine->size(); ++i)
        arguments.push_back(toUtf8((*commandLine)[i].c_str()));
    return arguments;
}

std::vector<std::string> commandLineAsUtf8() { return argumentsAsUtf8(platform::processCommandLine()); }

} // namespace tinctoria::runner
