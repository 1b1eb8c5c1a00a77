#pragma once

// The new-order editor against the local backend: a workshop with one register customer and one paint in stock on
// both sides, and every dialog closed again when a test ends.

#include "support/CustomerAndPaintTest.h"
#include "support/NewOrderDialogDriver.h"

namespace tinctoria::test {

class NewOrderBackendTest : public CustomerAndPaintTest {
protected:
    void TearDown() override
    {
        closeOpenDialogs();
        CustomerAndPaintTest::TearDown();
    }
};

} // namespace tinctoria::test
