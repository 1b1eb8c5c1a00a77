#pragma once
// The checks of the invoice editor's fields, run when a step is checked. Each gives the message the field shows, or
// none when the text passes.

#include <QString>

#include <optional>

namespace tinctoria {

// "Uzupełnij to pole." for a text that is blank after trimming.
std::optional<QString> requiredFieldValidator(const QString& text);

// A number of a line card: no number, a negative one, 0 or less in a positive field or more than 100 in a percent
// field fails ("Od 0 do 100%." on a percent field, "Podaj poprawną liczbę." on the others); more than 1,000,000
// is "Wartość jest zbyt duża.".
std::optional<QString> numberFieldError(const QString& text, bool positive, bool percent);

// A labelled text field of the editor: a required one blank after trimming fails with "Uzupełnij <label>."; a tax
// number that is given and not a valid NIP fails with the NIP message. An empty tax number passes (a private
// person).
std::optional<QString> textFieldError(const QString& text, const QString& label, bool required, bool taxNumber);

} // namespace tinctoria
