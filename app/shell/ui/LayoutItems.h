#pragma once

class QLayout;

namespace tinctoria {

// Takes every item out of the layout and deletes it with its widget, for lists that are drawn anew.
void deleteLayoutItems(QLayout* layout);

} // namespace tinctoria
