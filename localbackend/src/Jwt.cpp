/*
 * Signs and checks compact HS256 tokens of the form header.payload.signature. sign() and verify()
 * both get the third part from signature(), computed over the encoded first two parts. verify()
 * goes from form to algorithm to signature to claims, and reports the first problem it meets.
 */
#include "Jwt.h"

#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>

namespace tinctoria::localbackend {

namespace {

constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray signature(const QByteArray& signedPart, const QByteArray& secret)
{
    // The result is already base64url text, so verify() compares it with the token's third part
    // without decoding that part.
    return QMessageAuthenticationCode::hash(signedPart, secret, QCryptographicHash::Sha256).toBase64(base64Url);
}

// Compares without stopping at the first difference, so the time taken tells nothing about the signature.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // The length may show through early, as it is the same for each HS256 signature: 32 bytes give
    // 43 characters without padding.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QByteArray Jwt::sign(const nlohmann::ordered_json& claims, const QByteArray& secret)
{
    const nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const QByteArray signedPart = QByteArray::fromStdString(header.dump()).toBase64(base64Url) + '.'
                                  + QByteArray::fromStdString(claims.dump()).toBase64(base64Url);
    return signedPart + '.' + signature(signedPart, secret);
}

Jwt::Verified Jwt::verify(const QByteArray& token, const QByteArray& secret, const QDateTime& now)
{
    Verified result;
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3) {
        result.problem = Problem::Malformed;
        return result;
    }
    // Without the abort option Qt skips invalid characters, and a damaged part would decode to
    // something instead of being reported as malformed.
    const auto header = QByteArray::fromBase64Encoding(parts[0], QByteArray::Base64UrlEncoding
                                                                     | QByteArray::AbortOnBase64DecodingErrors);
    const auto payload = QByteArray::fromBase64Encoding(parts[1], QByteArray::Base64UrlEncoding
                                                                      | QByteArray::AbortOnBase64DecodingErrors);
    if (!header || !payload) {
        result.problem = Problem::Malformed;
        return result;
    }
    const auto headerJson = nlohmann::ordered_json::parse(header.decoded.toStdString(), nullptr, false);
    // Accepts one algorithm only, so a token cannot choose "none" or another method for itself.
    if (!headerJson.is_object() || headerJson.value("alg", "") != "HS256") {
        result.problem = Problem::Malformed;
        return result;
    }
    // Uses the parts exactly as received; serializing the JSON again could change spacing or key
    // order and break the match.
    if (!sameBytes(signature(parts[0] + '.' + parts[1], secret), parts[2])) {
        result.problem = Problem::BadSignature;
        return result;
    }
    // Parsed only after the signature matched, so for a BadSignature result the claims stay null.
    result.claims = nlohmann::ordered_json::parse(payload.decoded.toStdString(), nullptr, false);
    if (!result.claims.is_object()) {
        result.problem = Problem::Malformed;
        return result;
    }
    const auto exp = result.claims.find("exp");
    if (exp != result.claims.end()) {
        // The expiry second itself no longer counts as valid: exp 1000 is expired when now is
        // 1000. An exp that is not a number counts as expired as well. The claims stay filled, so
        // callers must look at the problem first.
        if (!exp->is_number() || exp->get<double>() <= static_cast<double>(now.toSecsSinceEpoch()))
            result.problem = Problem::Expired;
    }
    return result;
}

} // namespace tinctoria::localbackend
