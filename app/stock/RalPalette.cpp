/*
 * Turns typed RAL text into a palette key and a screen colour, and finds keys by their digits. The
 * constant number table is expanded once into a shared list of "RAL nnnn" keys, which both lookups
 * scan from start to end. ralColorOf normalises its text first and then needs an exact key.
 * searchRalCodes skips that step and matches the digits anywhere in a key, so a partly typed code
 * already gives results.
 */
#include "stock/RalPalette.h"

#include <QRegularExpression>

#include <iterator>

namespace tinctoria {

namespace {

// The compact form of a palette entry, held as integers so that the table can be constexpr. argb
// is laid out as 0xAARRGGBB: 0xFF293133 for 7016 is opaque with red 0x29, green 0x31 and blue
// 0x33.
struct Code {
    int digits;
    QRgb argb;
};

// Screen approximations (sRGB) of the RAL Classic colours the workshop's paint cards name.
constexpr Code codes[] = {
    {1000, 0xFFBEBD7F}, {1001, 0xFFC2B078}, {1002, 0xFFC6A664}, {1003, 0xFFE5BE01}, {1004, 0xFFCDA434},
    {1005, 0xFFA98307}, {1006, 0xFFE4A010}, {1007, 0xFFDC9D00}, {1011, 0xFF8A6642}, {1012, 0xFFC7B446},
    {1013, 0xFFEAE6CA}, {1014, 0xFFE1CC4F}, {1015, 0xFFE6D690}, {1016, 0xFFEDFF21}, {1017, 0xFFF5D033},
    {1018, 0xFFF8F32B}, {1019, 0xFF9E9764}, {1020, 0xFF999950}, {1021, 0xFFF3DA0B}, {1023, 0xFFFAD201},
    {1024, 0xFFAEA04B}, {1026, 0xFFFFFF00}, {1027, 0xFF9D9101}, {1028, 0xFFF4A900}, {1032, 0xFFD6AE01},
    {1033, 0xFFF3A505}, {1034, 0xFFEFA94A}, {1035, 0xFF6A5D4D}, {1036, 0xFF705335}, {1037, 0xFFF39F18},
    {2000, 0xFFED760E}, {2001, 0xFFC93C20}, {2002, 0xFFCB2821}, {2003, 0xFFFF7514}, {2004, 0xFFF44611},
    {2005, 0xFFFF2301}, {2007, 0xFFFFA420}, {2008, 0xFFF75E25}, {2009, 0xFFF54021}, {2010, 0xFFD84B20},
    {2011, 0xFFEC7C26}, {2012, 0xFFE55137}, {2013, 0xFFC35831}, {3000, 0xFFAF2B1E}, {3001, 0xFFA52019},
    {3002, 0xFFA2231D}, {3003, 0xFF9B111E}, {3004, 0xFF75151E}, {3005, 0xFF5E2129}, {3007, 0xFF412227},
    {3009, 0xFF642424}, {3011, 0xFF781F19}, {3012, 0xFFC1876B}, {3013, 0xFFA12312}, {3014, 0xFFD36E70},
    {3015, 0xFFEA899A}, {3016, 0xFFB32821}, {3017, 0xFFE63244}, {3018, 0xFFD53032}, {3020, 0xFFCC0605},
    {3022, 0xFFD95030}, {3024, 0xFFF80000}, {3026, 0xFFFE0000}, {3027, 0xFFC51D34}, {3028, 0xFFCB3234},
    {3031, 0xFFB32428}, {3032, 0xFF721422}, {3033, 0xFFB44C43}, {4001, 0xFF6D3F5B}, {4002, 0xFF922B3E},
    {4003, 0xFFDE4C8A}, {4004, 0xFF641C34}, {4005, 0xFF6C4675}, {4006, 0xFFA03472}, {4007, 0xFF4A192C},
    {4008, 0xFF924E7D}, {4009, 0xFFA18594}, {4010, 0xFFCF3476}, {4011, 0xFF8673A1}, {4012, 0xFF6C6874},
    {5001, 0xFF1F3438}, {5002, 0xFF20214F}, {5003, 0xFF1D1E33}, {5004, 0xFF18171C}, {5005, 0xFF1E2460},
    {5007, 0xFF3E5F8A}, {5008, 0xFF26252D}, {5009, 0xFF025669}, {5010, 0xFF0E294B}, {5011, 0xFF231A24},
    {5012, 0xFF3B83BD}, {5013, 0xFF1E213D}, {5014, 0xFF606E8C}, {5015, 0xFF2271B3}, {5017, 0xFF063971},
    {5018, 0xFF3F888F}, {5019, 0xFF1B5583}, {5020, 0xFF1D334A}, {5021, 0xFF256D7B}, {5022, 0xFF252850},
    {5023, 0xFF49678D}, {5024, 0xFF5D9B9B}, {5025, 0xFF2A6478}, {5026, 0xFF102C54}, {6000, 0xFF316650},
    {6001, 0xFF287233}, {6002, 0xFF2D572C}, {6003, 0xFF424632}, {6004, 0xFF1F3A3D}, {6005, 0xFF2F4538},
    {6006, 0xFF3E3B32}, {6007, 0xFF343B29}, {6008, 0xFF39352A}, {6009, 0xFF31372B}, {6010, 0xFF35682D},
    {6011, 0xFF587246}, {6012, 0xFF343E40}, {6013, 0xFF6C7156}, {6014, 0xFF47402E}, {6015, 0xFF3B3C36},
    {6016, 0xFF1E5945}, {6017, 0xFF4C9141}, {6018, 0xFF57A639}, {6019, 0xFFBDECB6}, {6020, 0xFF2E3A23},
    {6021, 0xFF89AC76}, {6022, 0xFF25221B}, {6024, 0xFF308446}, {6025, 0xFF3D642D}, {6026, 0xFF015D52},
    {6027, 0xFF84C3BE}, {6028, 0xFF2C5545}, {6029, 0xFF20603D}, {6032, 0xFF317F43}, {6033, 0xFF497E76},
    {6034, 0xFF7FB5B5}, {6035, 0xFF1C542D}, {6036, 0xFF193737}, {6037, 0xFF008F39}, {6038, 0xFF00BB2D},
    {7000, 0xFF78858B}, {7001, 0xFF8A9597}, {7002, 0xFF7E7B52}, {7003, 0xFF6C7059}, {7004, 0xFF969992},
    {7005, 0xFF646B63}, {7006, 0xFF6D6552}, {7008, 0xFF6A5F31}, {7009, 0xFF4D5645}, {7010, 0xFF4C514A},
    {7011, 0xFF434B4D}, {7012, 0xFF4E5754}, {7013, 0xFF464531}, {7015, 0xFF434750}, {7016, 0xFF293133},
    {7021, 0xFF23282B}, {7022, 0xFF332F2C}, {7023, 0xFF686C5E}, {7024, 0xFF474A51}, {7026, 0xFF2F353B},
    {7030, 0xFF8B8C7A}, {7031, 0xFF474B4E}, {7032, 0xFFB8B799}, {7033, 0xFF7D8471}, {7034, 0xFF8F8B66},
    {7035, 0xFFD7D7D7}, {7036, 0xFF7F7679}, {7037, 0xFF7D7F7D}, {7038, 0xFFB5B8B1}, {7039, 0xFF6C6960},
    {7040, 0xFF9DA1AA}, {7042, 0xFF8D948D}, {7043, 0xFF4E5452}, {7044, 0xFFCAC4B0}, {7045, 0xFF909090},
    {7046, 0xFF82898F}, {7047, 0xFFD0D0D0}, {7048, 0xFF898176}, {8000, 0xFF826C34}, {8001, 0xFF955F20},
    {8002, 0xFF6C3B2A}, {8003, 0xFF734222}, {8004, 0xFF8E402A}, {8007, 0xFF59351F}, {8008, 0xFF6F4F28},
    {8011, 0xFF5B3A29}, {8012, 0xFF592321}, {8014, 0xFF382C1E}, {8015, 0xFF633A34}, {8016, 0xFF4C2F27},
    {8017, 0xFF45322E}, {8019, 0xFF403A3A}, {8022, 0xFF212121}, {8023, 0xFFA65E2E}, {8024, 0xFF79553D},
    {8025, 0xFF755C48}, {8028, 0xFF4E3B31}, {8029, 0xFF763C28}, {9001, 0xFFFDF4E3}, {9002, 0xFFE7EBDA},
    {9003, 0xFFF4F4F4}, {9004, 0xFF282828}, {9005, 0xFF0A0A0A}, {9006, 0xFFA5A5A5}, {9007, 0xFF8F8F8F},
    {9010, 0xFFFFFFFF}, {9011, 0xFF1C1C1C}, {9016, 0xFFF6F6F6}, {9017, 0xFF1E1E1E}, {9018, 0xFFD7D7D7},
    {9022, 0xFF9C9C9C}, {9023, 0xFF828282},
};

QList<RalColour> buildPalette()
{
    QList<RalColour> palette;
    // The size is the element count of the array, so a code added to the table is included without
    // changing a number here.
    palette.reserve(std::size(codes));
    // Table order becomes palette order and nothing sorts it later, so a new code must be inserted
    // at its ascending place. The number is written without padding; the keys have four digits
    // because the table starts at 1000.
    for (const Code& code : codes)
        palette.append(RalColour{QStringLiteral("RAL ") + QString::number(code.digits), code.argb});
    return palette;
}

} // namespace

const QList<RalColour>& ralPalette()
{
    // A local static is initialised on the first call, and only once even when threads arrive
    // together. Later calls return the same list, so callers may keep the reference while the
    // program runs.
    static const QList<RalColour> palette = buildPalette();
    return palette;
}

QString normalizeRalCode(const QString& text)
{
    // \b with ASCII word characters only: "RAL_7016" keeps its underscore joined to the digits.
    static const QRegularExpression fourDigits(QStringLiteral("(?<![A-Za-z0-9_])([0-9]{4})(?![A-Za-z0-9_])"));
    // The leftmost match wins, and both neighbours must be something other than an ASCII letter,
    // digit or underscore. In "10005 7016" the five-digit run gives no match, so the result is
    // "RAL 7016".
    const QRegularExpressionMatch match = fourDigits.match(text);
    // The number is not looked up in the palette: "ral 9999" becomes "RAL 9999", for which
    // ralColorOf finds no colour.
    if (match.hasMatch())
        return QStringLiteral("RAL ") + match.captured(1);
    // The fallback cannot equal a palette key, since such a key would have matched above. Empty or
    // blank text gives an empty string.
    return text.trimmed().toUpper();
}

std::optional<QColor> ralColorOf(const QString& text)
{
    const QString key = normalizeRalCode(text);
    // The keys are compared exactly, so both sides must keep the same form: capitals, one space
    // and four digits. Changing the prefix in buildPalette alone would make each lookup fail.
    for (const RalColour& colour : ralPalette()) {
        // fromRgba takes the alpha from the value as well; the table stores FF throughout, so the
        // colour is opaque.
        if (colour.key == key)
            return QColor::fromRgba(colour.argb);
    }
    return std::nullopt;
}

QStringList searchRalCodes(const QString& query)
{
    // Everything but ASCII digits is dropped and the rest joined, so "RAL 70-16" searches for
    // "7016". More than four digits find nothing, because no key is that long.
    QString digits;
    for (const QChar c : query) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    QStringList keys;
    for (const RalColour& colour : ralPalette()) {
        // The digits may stand anywhere in the code: "16" finds RAL 1016 and RAL 7016 alike, while
        // "701" finds only codes from RAL 7010 to RAL 7016.
        if (digits.isEmpty() || colour.key.contains(digits))
            keys.append(colour.key);
    }
    return keys;
}

} // namespace tinctoria
