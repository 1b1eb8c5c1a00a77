#pragma once
// What the backend's columns and checks take, asked where a value is entered. The queue replays strictly in order,
// so a change the server keeps refusing would hold back every change after it: such a value never enters the queue.

#include "records/Customer.h"
#include "records/Order.h"
#include "records/OrderItem.h"
#include "records/Powder.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace tinctoria::limits {

// An element's piece count is a 4-byte integer above 0 on the server.
inline constexpr qint64 maxPieces = 2147483647;
bool isPieceCount(qint64 pieces);
// "Liczba sztuk musi wynosić od 1 do 2147483647."
QString piecesText();

// Amounts, kilograms, areas and hours are numeric columns that keep a value only between -1e308 and 1e308, so
// every device can read it back as a double; a value beyond that, or one that is not a finite number (written as
// null), is refused.
inline constexpr double maxMagnitude = 1e308;
bool isStorable(double value);
bool allStorable(std::initializer_list<double> values);
// "Wpisane kwoty lub ilości są za duże, aby je zapisać. Sprawdź wpisane wartości."
QString numbersText();

// An element the server takes: a name, a piece count in range, a storable area of at least 0. The refusal, or none.
std::optional<QString> itemRefusal(const OrderItem& item);
// Every element of the order and every number its row carries.
std::optional<QString> orderRefusal(const Order& order);

// A paint card: storable amounts and a sample picture of at most maxSampleImageChars characters of Base64.
inline constexpr qsizetype maxSampleImageChars = 65536;
std::optional<QString> powderRefusal(const Powder& powder);
// A customer: a storable default rate.
std::optional<QString> customerRefusal(const Customer& customer);

// The two above, thrown as a StateError with the refusal.
void checkItem(const OrderItem& item);
void checkOrder(const Order& order);
void checkPowder(const Powder& powder);
void checkCustomer(const Customer& customer);
// A StateError with numbersText() unless all the values are storable.
void checkStorable(std::initializer_list<double> values);

} // namespace tinctoria::limits
