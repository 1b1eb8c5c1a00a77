/*
 * Checks the answers the panel receives and turns unusable ones into exceptions with a text.
 * panelJsonObject() and panelXmlFile() look only at the body, so the status has to go through
 * requirePanelSuccess() first.
 */
#include "einvoicing/KsefPanelAnswer.h"

#include "base/Utf8Text.h"

namespace tinctoria {

void requirePanelSuccess(const KsefAnswer& answer)
{
    if (answer.status == 200)
        return;
    // A refusal whose body is not UTF-8 or not JSON must still be reported as a refusal, so
    // neither raises an error of its own here.
    const std::optional<QString> text = decodeUtf8Strictly(answer.body);
    const Json body = text ? json::parseOrDiscarded(answer.body) : Json(nullptr);
    if (body.is_object()) {
        const auto detail = body.find("detail");
        if (detail != body.end() && detail->is_string())
            throw StateError(json::qstr(detail->get<std::string>()));
    }
    throw StateError(ksefPanelText::refused());
}

Json panelJsonObject(const KsefAnswer& answer)
{
    // Tested before parsing, since a cut body would otherwise be reported as broken JSON.
    if (answer.bodyCut)
        throw FormatError(QStringLiteral("Odpowiedź KSeF jest zbyt duża."));
    requireUtf8(answer.body);
    Json body = json::parse(answer.body);
    if (!body.is_object())
        throw FormatError(QStringLiteral("Odpowiedź KSeF nie jest obiektem JSON."));
    const auto environment = body.find("environment");
    if (environment == body.end() || !environment->is_string() || environment->get<std::string>() != "PROD")
        throw StateError(ksefPanelText::otherEnvironment());
    return body;
}

QByteArray panelXmlFile(const KsefAnswer& answer)
{
    if (answer.bodyCut)
        throw StateError(ksefPanelText::tooLargeXml());
    const QString text = requireUtf8(answer.body);
    // Only the first character that is no space decides, and nothing is parsed. The original bytes
    // are returned, leading spaces included; an empty body ends in the error below.
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        if (c == u'<')
            return answer.body;
        break;
    }
    throw StateError(ksefPanelText::noXml());
}

} // namespace tinctoria
