#pragma once

#include "orders/OrderPhotoSource.h"
#include "orders/ui/ContactServices.h"

namespace tinctoria {

class AppStore;
class OrderListScreen;

// Connects what an order page asks for (the new-order editor, templates, own production, the deadlines panel and
// every action of its cards) to the dialogs that carry it out. Actions whose screens the program does not offer
// yet answer with the "in preparation" notice instead of doing nothing. Pictures for the new-order editor and the
// cards' add-photo action come from `photos`.
void connectOrderPageActions(OrderListScreen* screen, AppStore& store, ContactServices contact,
                             PhotoSource photos = {});

} // namespace tinctoria
