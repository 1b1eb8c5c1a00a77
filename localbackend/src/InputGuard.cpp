/*
 * Refuses oversized, too deeply nested or badly encoded requests and words the refusal for the
 * service addressed. check() runs the size limits first, then the encoding of path and query, the
 * query's nesting and last the JSON body, and stops at the first problem. It returns a Refusal,
 * which answer() turns into a response; the path prefix picks the error format. No state is kept
 * between calls.
 */
#include "InputGuard.h"

#include "AuthService.h"
#include "RestError.h"
#include "StorageService.h"

namespace tinctoria::localbackend {

namespace {

bool under(const QString& path, const char* prefix) { return path.startsWith(QLatin1String(prefix)); }

// The upload limit has to be tried first: only requests that carry an object get 50 MiB, while
// other storage calls fall through to the 20 MiB JSON limit.
qsizetype bodyLimit(QByteArrayView method, const QString& path)
{
    if (InputGuard::carriesObject(method, path))
        return InputGuard::maxUploadBytes;
    if (under(path, "/auth/v1/"))
        return InputGuard::maxAuthBodyBytes;
    return InputGuard::maxJsonBodyBytes;
}

} // namespace

bool InputGuard::carriesObject(QByteArrayView method, const QString& path)
{
    if (method != "POST" && method != "PUT")
        return false;
    if (!under(path, "/storage/v1/object/"))
        return false;
    // Signing requests lie under the object prefix too, but count as JSON, so they get the smaller
    // limit and the JSON check.
    return !under(path, "/storage/v1/object/sign/");
}

// A single scan that tracks only nesting depth and whether it is inside a string. It does not
// prove the text is valid JSON: mismatched brackets or missing commas pass and are left to the
// real parser.
std::optional<InputGuard::Refusal> InputGuard::checkJson(QByteArrayView text)
{
    if (!text.isValidUtf8())
        return Refusal{Problem::BadText, QStringLiteral("the text is not UTF-8")};
    int depth = 0;
    bool inString = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '\0')
            return Refusal{Problem::NulCharacter, QStringLiteral("\\u0000 cannot be converted to text.")};
        if (inString) {
            if (c == '"') {
                inString = false;
            } else if (c == '\\' && i + 1 < size) {
                ++i;
                // With i on the "u", the four digits sit at i + 1 to i + 4, so the bound keeps the
                // slice inside the text.
                if (text[i] == 'u' && i + 4 < size && text.sliced(i + 1, 4) == "0000")
                    return Refusal{Problem::NulCharacter, QStringLiteral("\\u0000 cannot be converted to text.")};
            }
            // Brackets inside a string are text and must not count towards the depth.
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Counts before comparing: 64 open levels pass and the 65th is refused.
            if (++depth > maxJsonDepth)
                return Refusal{Problem::BadJson, QStringLiteral("nested deeper than %1 levels").arg(maxJsonDepth)};
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

std::optional<InputGuard::Refusal> InputGuard::checkEncodedText(const QByteArray& encoded)
{
    // Checks the decoded bytes, because "%00" and "%FF" are harmless ASCII until they are decoded.
    const QByteArray decoded = QByteArray::fromPercentEncoding(encoded);
    if (!QByteArrayView(decoded).isValidUtf8())
        return Refusal{Problem::BadAddress, QStringLiteral("the address is not UTF-8")};
    if (decoded.contains('\0'))
        return Refusal{Problem::BadAddress, QStringLiteral("the address holds a NUL character")};
    return std::nullopt;
}

std::optional<InputGuard::Refusal> InputGuard::check(QByteArrayView method, const QString& path,
                                                     const QByteArray& query, QByteArrayView body)
{
    const qsizetype limit = bodyLimit(method, path);
    // A body of exactly the limit passes. The size checks come before any decoding, so an
    // oversized request costs no further work.
    if (body.size() > limit)
        return Refusal{Problem::BodyTooLarge, QStringLiteral("at most %1 bytes").arg(limit)};
    if (query.size() > maxQueryBytes)
        return Refusal{Problem::QueryTooLong, QStringLiteral("at most %1 bytes").arg(maxQueryBytes)};
    if (auto refusal = checkEncodedText(path.toUtf8()))
        return refusal;
    if (auto refusal = checkEncodedText(query))
        return refusal;
    // Parentheses nest only inside one value; "+" and "%28" decode to what the parsers see.
    int depth = 0;
    bool quoted = false;
    for (const char c : QByteArray::fromPercentEncoding(query)) {
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '(') {
            if (++depth > maxQueryNesting)
                return Refusal{Problem::QueryTooDeep,
                               QStringLiteral("nested deeper than %1 levels").arg(maxQueryNesting)};
        } else if (c == ')') {
            // Stops at zero so that stray closing parentheses cannot offset later opening ones:
            // "))((" still reaches depth 2.
            depth = std::max(0, depth - 1);
        } else if (c == '&') {
            // A new query item starts its own count, so many shallow values do not add up to a
            // deep one.
            depth = 0;
        }
    }
    // Object bytes are exempt since an image or PDF is rarely valid UTF-8. An empty body is not
    // checked either.
    if (!body.isEmpty() && !carriesObject(method, path))
        return checkJson(body);
    return std::nullopt;
}

// Paths outside the three services, such as the server functions, get the plain error and message
// object at the end.
HttpResponse InputGuard::serviceError(const QString& path, int status, const QString& code, const QString& message)
{
    if (under(path, "/rest/v1/"))
        return RestError(status, code, message).response();
    if (under(path, "/auth/v1/"))
        return AuthService::error(status, code, message);
    if (under(path, "/storage/v1/"))
        return StorageService::error(status, code, message);
    return HttpResponse::json(status, {{"error", code.toStdString()}, {"message", message.toStdString()}});
}

HttpResponse InputGuard::answer(const QString& path, const Refusal& refusal)
{
    const bool rest = under(path, "/rest/v1/");
    const bool auth = under(path, "/auth/v1/");
    const bool storage = under(path, "/storage/v1/");
    switch (refusal.problem) {
    case Problem::BodyTooLarge:
        if (rest)
            return RestError(413, QStringLiteral("PGRST102"), QStringLiteral("Request body too large"), refusal.detail)
                .response();
        // Storage has its own wording for this case and leaves out the detail with the byte limit.
        if (storage) {
            return StorageService::error(413, QStringLiteral("Payload too large"),
                                         QStringLiteral("The object exceeded the maximum allowed size"));
        }
        return serviceError(path, 413, auth ? QStringLiteral("request_too_large") : QStringLiteral("payload_too_large"),
                            QStringLiteral("Request body too large: ") + refusal.detail);
    // Both problems mean the body cannot be read as JSON, so they share one answer; the detail
    // tells them apart.
    case Problem::BadJson:
    case Problem::BadText:
        if (rest)
            return RestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"), refusal.detail)
                .response();
        return serviceError(path, 400,
                            auth      ? QStringLiteral("bad_json")
                            : storage ? QStringLiteral("InvalidRequest")
                                      : QStringLiteral("invalid_request"),
                            QStringLiteral("Could not parse request body as JSON: ") + refusal.detail);
    case Problem::NulCharacter:
        if (rest) {
            return RestError(400, QStringLiteral("22P05"), QStringLiteral("unsupported Unicode escape sequence"),
                             refusal.detail)
                .response();
        }
        return serviceError(path, 400,
                            auth      ? QStringLiteral("validation_failed")
                            : storage ? QStringLiteral("InvalidRequest")
                                      : QStringLiteral("invalid_request"),
                            QStringLiteral("Text must not hold NUL characters"));
    case Problem::BadAddress:
    case Problem::QueryTooLong:
    case Problem::QueryTooDeep:
        if (rest)
            return RestError::badRequest(QStringLiteral("\"failed to parse query string\""), refusal.detail).response();
        return serviceError(path, 400,
                            auth      ? QStringLiteral("validation_failed")
                            : storage ? QStringLiteral("InvalidRequest")
                                      : QStringLiteral("invalid_request"),
                            QStringLiteral("Query string refused: ") + refusal.detail);
    }
    // Each case above returns, so this is reached only by a value outside the enumerators.
    return serviceError(path, 400, QStringLiteral("invalid_request"), refusal.detail);
}

} // namespace tinctoria::localbackend
