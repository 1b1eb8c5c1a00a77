#pragma once
// The quality issue dialog's choices and how its number fields are read.

#include <QList>
#include <QString>

namespace tinctoria {

struct QualityIssueType {
    QString key; // stored in quality_issues.issue_type
    QString label;
};

// "Wada", "Ponowne malowanie", "Odrzucone", in the selector's order.
const QList<QualityIssueType>& qualityIssueTypes();
inline const QString defaultQualityIssueType = QStringLiteral("rework");

// A number field with "," as a decimal point; empty or unreadable counts as 0, and so does a text like "inf" that
// names no amount. Negative amounts stay.
double qualityIssueAmount(const QString& text);

} // namespace tinctoria
