/*
 * Checks how an order's workspace record is read from a server row, written back as JSON and
 * changed by a map of edits. Reading is lenient: an unknown status, a check that is not a boolean
 * or an unreadable time falls back to its default, and only the order id must be right. Changing
 * is strict: applyChanges merges the map into a copy and throws a StateError with a text for the
 * user when a rule is broken. The output of toJson goes back through fromRow here, so both must
 * agree on the snake_case keys.
 */
#include "support/TestSupport.h"

#include "records/OrderWorkspace.h"

using namespace tinctoria;

namespace {

TEST(TestOrderWorkspace, ReadsAFullRow)
{
    // The revision comes as 3.0 and must still be read as the integer 3. The time carries an
    // offset of two hours, so 12:20:30.5+02:00 is held as 10:20:30.500Z.
    const OrderWorkspace workspace = OrderWorkspace::fromRow(Json::parse(R"({"order_id": "o1", "company_id": "c",
        "work_status": "hold", "hold_reason": "Brak farby", "location": "Regał B", "quality_note": "ok",
        "updated_name": "Ola", "color_ok": true, "quantity_ok": false, "packing_ok": true, "revision": 3.0,
        "updated_at": "2024-05-01T12:20:30.5+02:00"})"));
    EXPECT_EQ(workspace.workStatus, WorkProgress::hold);
    EXPECT_EQ(workspace.holdReason, QStringLiteral("Brak farby"));
    EXPECT_EQ(workspace.revision, 3);
    EXPECT_TRUE(workspace.colorOk);
    EXPECT_FALSE(workspace.quantityOk);
    EXPECT_TRUE(workspace.packingOk);
    ASSERT_TRUE(workspace.updatedAt.has_value());
    EXPECT_TRUE(workspace.updatedAt->isUtc()); // kept as parsed, not moved to local time
    EXPECT_EQ(workspace.updatedAt->toIso(), QStringLiteral("2024-05-01T10:20:30.500Z"));
}

TEST(TestOrderWorkspace, WritesChangesThenIdentityAndReadsBack)
{
    // The values are given by position, and the first five are all texts, so a swapped pair would
    // still compile. Each text is different here so that a swap shows up in the JSON below.
    const OrderWorkspace workspace{QStringLiteral("o1"),
                                   QStringLiteral("r"),
                                   QStringLiteral("l"),
                                   QStringLiteral("q"),
                                   QStringLiteral("Ola"),
                                   WorkProgress::running,
                                   true,
                                   true,
                                   false,
                                   7,
                                   Instant::fromMicrosSinceEpoch(1'714'558'830'000'000, false)};
    // Only the seven fields that a user can change are written, without the id, the revision or
    // who updated it and when. The dumped text is compared, so the order of the keys is checked
    // too.
    EXPECT_EQ(json::dump(workspace.changesToJson()),
              QByteArray(R"({"work_status":"running","hold_reason":"r","location":"l","color_ok":true,)"
                         R"("quantity_ok":true,"packing_ok":false,"quality_note":"q"})"));
    const Json stored = workspace.toJson();
    // Starts with the same seven keys in the same order and adds the four identity keys after
    // them.
    EXPECT_EQ(json::dump(stored),
              QByteArray(R"({"work_status":"running","hold_reason":"r","location":"l","color_ok":true,)"
                         R"("quantity_ok":true,"packing_ok":false,"quality_note":"q","order_id":"o1","revision":7,)"
                         R"("updated_name":"Ola","updated_at":"2024-05-01T10:20:30.000Z"})"));
    const OrderWorkspace read = OrderWorkspace::fromRow(stored);
    // Compared as microseconds since the epoch, so the check is on the moment itself and not on
    // how the Instant is marked.
    EXPECT_EQ(read.updatedAt->microsSinceEpoch(), workspace.updatedAt->microsSinceEpoch());
    // Writing again what was read must give the same JSON, so a field that fromRow dropped would
    // show here.
    EXPECT_EQ(read.toJson(), stored);
}

TEST(TestOrderWorkspace, DefaultStateHasNoUpdateTime)
{
    const OrderWorkspace fresh{QStringLiteral("o9")};
    const Json stored = fresh.toJson();
    // A missing time is written as an explicit null, so the key is present even for a fresh
    // record.
    EXPECT_TRUE(stored["updated_at"].is_null());
    EXPECT_EQ(stored["work_status"], "pending");
    EXPECT_EQ(OrderWorkspace::fromRow(stored), fresh);
    // A row with nothing but the id gives the same record as one with every default spelled out.
    EXPECT_EQ(OrderWorkspace::fromRow(Json{{"order_id", "o9"}}), fresh);
}

struct LenientCase {
    const char* name;
    const char* row;
    OrderWorkspace expected;
};

// Must stay in the namespace of LenientCase, where GoogleTest finds it by argument lookup. It
// makes a failure show the case name instead of the raw bytes of the struct.
void PrintTo(const LenientCase& c, std::ostream* os) { *os << c.name; }

class TestOrderWorkspaceLenient : public ::testing::TestWithParam<LenientCase> {};

// The whole record is compared, so an odd value must neither throw nor disturb the other fields.
TEST_P(TestOrderWorkspaceLenient, OddValuesNeverFail)
{
    EXPECT_EQ(OrderWorkspace::fromRow(Json::parse(GetParam().row)), GetParam().expected);
}

OrderWorkspace withStatus(WorkProgress status)
{
    OrderWorkspace w{QStringLiteral("o1")};
    w.workStatus = status;
    return w;
}

// Status names are matched exactly: "Hold" becomes pending, and the number 2 is not taken as a
// position in the enum. The checks are not converted either, so "true" and 1 both leave false, and
// 1714558830 is not read as seconds since the epoch but leaves the time empty. The "done" row
// shows that a known status does get through.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestOrderWorkspaceLenient,
    ::testing::Values(
        LenientCase{"unknownStatus", R"({"order_id": "o1", "work_status": "paused"})",
                    withStatus(WorkProgress::pending)},
        LenientCase{"capitalStatus", R"({"order_id": "o1", "work_status": "Hold"})", withStatus(WorkProgress::pending)},
        LenientCase{"numberStatus", R"({"order_id": "o1", "work_status": 2})", withStatus(WorkProgress::pending)},
        LenientCase{"done", R"({"order_id": "o1", "work_status": "done"})", withStatus(WorkProgress::done)},
        LenientCase{"textCheck", R"({"order_id": "o1", "color_ok": "true", "quantity_ok": 1, "packing_ok": null})",
                    OrderWorkspace{QStringLiteral("o1")}},
        LenientCase{"badTime", R"({"order_id": "o1", "updated_at": "wczoraj"})", OrderWorkspace{QStringLiteral("o1")}},
        LenientCase{"numberTime", R"({"order_id": "o1", "updated_at": 1714558830})",
                    OrderWorkspace{QStringLiteral("o1")}},
        LenientCase{"nullTime", R"({"order_id": "o1", "updated_at": null})", OrderWorkspace{QStringLiteral("o1")}}));

TEST(TestOrderWorkspace, OrderIdMustBeText)
{
    // Null and a number are refused just like a missing id, and an array is refused because it
    // holds no keys at all.
    for (const char* row : {"{}", R"({"order_id": null})", R"({"order_id": 5})", "[]"})
        EXPECT_THROW(OrderWorkspace::fromRow(Json::parse(row)), FormatError) << row;
}

} // namespace

namespace {

// A workspace with something in every field, revision 4.
OrderWorkspace heldWorkspace()
{
    OrderWorkspace workspace;
    workspace.orderId = QStringLiteral("o1");
    workspace.workStatus = WorkProgress::hold;
    workspace.holdReason = QStringLiteral("Brak farby");
    workspace.location = QStringLiteral("Regał A");
    workspace.qualityNote = QStringLiteral("uwagi");
    workspace.colorOk = true;
    workspace.revision = 4;
    workspace.updatedName = QStringLiteral("Ola");
    return workspace;
}

// The changes are JSON text parsed inside the test, and the message is the exact UTF-8 text that
// the user gets.
struct RefusedChange {
    const char* name;
    const char* changes;
    const char* message;
};
void PrintTo(const RefusedChange& row, std::ostream* os) { *os << row.name; }

class TestOrderWorkspaceRefusals : public ::testing::TestWithParam<RefusedChange> {};

// The rows can break more than one rule on purpose. CheckAsText also sends the number 5 as its
// location, yet the text about the check must come out. HoldWithBlankReason sends three spaces,
// which trim to nothing and so count as no reason.
TEST_P(TestOrderWorkspaceRefusals, ChangeIsRefusedWithItsText)
{
    const RefusedChange& row = GetParam();
    // Caught by hand because the text is compared, not just the type. An exception of another type
    // leaves the block and fails the test as well.
    try {
        OrderWorkspace::applyChanges(heldWorkspace(), Json::parse(row.changes));
        FAIL() << "accepted";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(row.message));
    }
}

// The first failing rule wins: keys, then checks, then texts, then the merged values.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestOrderWorkspaceRefusals,
    ::testing::Values(
        RefusedChange{"UnknownKey", R"({"location": "A", "revision": 9})", "Nieprawidłowa zmiana organizacji pracy."},
        RefusedChange{"NotAMap", R"(["location"])", "Nieprawidłowa zmiana organizacji pracy."},
        RefusedChange{"CheckAsText", R"({"color_ok": "true", "location": 5})", "Nieprawidłowy wynik kontroli."},
        RefusedChange{"TextAsNumber", R"({"location": 5})", "Nieprawidłowy tekst."},
        RefusedChange{"UnknownStatus", R"({"work_status": "paused"})", "Nieprawidłowy stan pracy."},
        RefusedChange{"LocationTooLong",
                      R"({"location": "____________________________________________________________)"
                      R"(_____________________________________________________________"})",
                      "Skróć opis miejsca, przyczyny lub kontroli."},
        RefusedChange{"HoldWithBlankReason", R"({"work_status": "hold", "hold_reason": "   "})",
                      "Podaj przyczynę wstrzymania."}),
    [](const ::testing::TestParamInfo<RefusedChange>& info) { return std::string(info.param.name); });

TEST(TestOrderWorkspace, ChangeMergesTrimsAndRaisesTheRevision)
{
    // The change sends a reason together with "running", and the reason must still be dropped,
    // because the merged status is no longer hold. The keys left out of the map keep their old
    // values.
    const OrderWorkspace next = OrderWorkspace::applyChanges(
        heldWorkspace(),
        Json::parse(R"({"work_status": "running", "hold_reason": "zostaje?", "location": "  Plac  "})"));
    EXPECT_EQ(next.workStatus, WorkProgress::running);
    EXPECT_EQ(next.holdReason, QString()); // only a held work keeps its reason
    EXPECT_EQ(next.location, QStringLiteral("Plac"));
    EXPECT_EQ(next.qualityNote, QStringLiteral("uwagi"));
    EXPECT_TRUE(next.colorOk);
    // One change raises the revision by exactly one, from 4 to 5, however many fields it touches.
    EXPECT_EQ(next.revision, 5);
    // The name stays as it was: applyChanges does not record who made the change.
    EXPECT_EQ(next.updatedName, QStringLiteral("Ola"));

    // A fresh record has no reason, but status and reason arrive in one map and are judged after
    // merging, so the hold is accepted. The revision goes from 0 to 1.
    const OrderWorkspace held = OrderWorkspace::applyChanges(
        OrderWorkspace{QStringLiteral("o2")}, Json::parse(R"({"work_status": "hold", "hold_reason": " Czeka "})"));
    EXPECT_EQ(held.holdReason, QStringLiteral("Czeka"));
    EXPECT_EQ(held.revision, 1);
}

TEST(TestOrderWorkspace, LimitsCountCharactersAfterTrimming)
{
    // The letter takes two bytes in UTF-8, so a limit counted in bytes would refuse this text at
    // half its allowed length.
    const QString location = QString(OrderWorkspace::maxLocationLength, QChar(u'ł'));
    Json changes = Json::object();
    changes["location"] = json::utf8(QStringLiteral("  ") + location + QStringLiteral("  "));
    EXPECT_EQ(OrderWorkspace::applyChanges(heldWorkspace(), changes).location, location);
    // One character over the limit, and not a blank that trimming could remove.
    changes["location"] = json::utf8(location + QStringLiteral("x"));
    EXPECT_THROW(OrderWorkspace::applyChanges(heldWorkspace(), changes), StateError);
}

// The texts go to the server as typed, and the server trims only spaces before it counts: a line break or a tab at
// the end of a text at its limit would make it refuse the change in the queue, so the device refuses it first.
TEST(TestOrderWorkspace, LimitsCountWhatTheServerKeepsAfterItsOwnTrim)
{
    // A text of exactly the limit gets the given end added, and accepted tells whether the change
    // must pass.
    struct Row {
        const char* key;
        qsizetype limit;
        const char* end;
        bool accepted;
    };
    const Row rows[] = {
        {"location", OrderWorkspace::maxLocationLength, "   ", true},
        {"location", OrderWorkspace::maxLocationLength, "\n", false},
        {"hold_reason", OrderWorkspace::maxHoldReasonLength, " ", true},
        {"hold_reason", OrderWorkspace::maxHoldReasonLength, "\t", false},
        {"quality_note", OrderWorkspace::maxQualityNoteLength, "  ", true},
        {"quality_note", OrderWorkspace::maxQualityNoteLength, "\r\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + (row.accepted ? " with spaces" : " with another blank"));
        Json changes = Json::object();
        // Set before the tested key, so a hold_reason row overwrites "Czeka", while the other rows
        // still carry a valid reason for the hold.
        changes["work_status"] = "hold";
        changes["hold_reason"] = "Czeka";
        // Trailing spaces are not counted, which leaves exactly the limit. A line feed or a tab is
        // counted and gives the limit plus one, and "\r\n" gives the limit plus two.
        changes[row.key] = json::utf8(QString(row.limit, QChar(u'Ż')) + QString::fromLatin1(row.end));
        if (row.accepted)
            EXPECT_NO_THROW(OrderWorkspace::applyChanges(heldWorkspace(), changes));
        else
            EXPECT_THROW(OrderWorkspace::applyChanges(heldWorkspace(), changes), StateError);
    }
}

} // namespace
