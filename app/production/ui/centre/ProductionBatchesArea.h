#pragma once
// "Partie i QR": the batches with their labels, found by a search or a scanned label.

#include "production/centre/BatchList.h"
#include "production/ui/centre/CentreArea.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tinctoria {

class CentreCardList;

class ProductionBatchesArea : public CentreArea {
    Q_OBJECT
public:
    explicit ProductionBatchesArea(CentreContext context, QWidget* parent = nullptr);
    void render() override;
    // The scan page, then what its text does to the list.
    QCoro::Task<void> scanBatchLabel();

private:
    void renderList();

    QPushButton* m_add;
    QLineEdit* m_search;
    QLabel* m_none;
    QLabel* m_noMatch;
    CentreCardList* m_list;
    QList<ProductionRecord> m_batches;
    std::unique_ptr<BatchOrderNumbers> m_numbers;
    std::unique_ptr<BatchSearchIndex> m_index;
};

} // namespace tinctoria
