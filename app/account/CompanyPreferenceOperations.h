#pragma once

namespace tinctoria {

class PendingQueue;

// Registers the queued changes of the company's layout settings: "menu_preferences" and "order_form_preferences".
void registerCompanyPreferenceOperations(PendingQueue& queue);

} // namespace tinctoria
