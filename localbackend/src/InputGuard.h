#pragma once

#include "HttpResponse.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tinctoria::localbackend {

// Checks a request's size and shape before anything parses or copies it: a body past its limit, JSON nested past
// its limit or holding a NUL character, text that is not UTF-8, a query string too long or nested too deep. Each
// is refused with a 4xx answer in the form of the service the path belongs to.
class InputGuard {
public:
    enum class Problem { BodyTooLarge, BadJson, NulCharacter, BadText, BadAddress, QueryTooLong, QueryTooDeep };

    struct Refusal {
        Problem problem;
        QString detail;
    };

    static constexpr int maxJsonDepth = 64;
    static constexpr qsizetype maxQueryBytes = 32 * 1024;
    // Parentheses in one query value: the deepest select embed or logic group plus one for an "in" list.
    static constexpr int maxQueryNesting = 17;
    static constexpr qsizetype maxUploadBytes = 50 * 1024 * 1024;
    static constexpr qsizetype maxJsonBodyBytes = 20 * 1024 * 1024;
    static constexpr qsizetype maxAuthBodyBytes = 256 * 1024;
    static constexpr qsizetype maxMessageBytes = 1024 * 1024;

    // `path` and `query` percent-encoded as they came.
    static std::optional<Refusal> check(QByteArrayView method, const QString& path, const QByteArray& query,
                                        QByteArrayView body);
    // A JSON text's nesting, NUL characters and encoding, in one pass without building anything.
    static std::optional<Refusal> checkJson(QByteArrayView text);
    // A percent-encoded text (a path or a query) decodes to UTF-8 without NUL characters.
    static std::optional<Refusal> checkEncodedText(const QByteArray& encoded);

    // The refusal in the form of the service under `path`.
    static HttpResponse answer(const QString& path, const Refusal& refusal);
    // Any refusal of the service under `path` (status, code word, message).
    static HttpResponse serviceError(const QString& path, int status, const QString& code, const QString& message);

    // Whether the body of this request is raw bytes (a stored object) rather than JSON.
    static bool carriesObject(QByteArrayView method, const QString& path);
};

} // namespace tinctoria::localbackend
