// Small data helpers: battlefield tiles and layer points, angles, yyyymmdd dates, localised asset
// paths and the currency caption, the purchase payload digest and the attack-speed grade.

#include <openssl/evp.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/AppConfig.h"
#include "core/Common.h"
#include "core/GameDataMgr.h"
#include "engine/Application.h"

namespace {

// The single-precision constants nearest 70/17 and, one unit in the last place lower, 60/17.
constexpr float kTileWidth = 4.117647f;
constexpr float kTileHeight = 3.5294116f;

bool isKorean() { return GameDataMgr::getInstance()->m_nLanguage == engine::kLanguageKorean; }

// 0.5 rounds down; negative values truncate toward zero.
float roundTile(float value) {
    const float t = std::trunc(value);
    return value - t > 0.5f ? t + 1.f : t;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long daysFromCivil(long long y, long long m, long long d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(long long z, long long* y, long long* m, long long* d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = yoe + era * 400 + (*m <= 2);
}

}  // namespace

engine::Point Common::convertTileToPoint(int column, int row) {
    return {static_cast<float>(column) * kTileWidth, static_cast<float>(row) * kTileHeight};
}

engine::Point Common::convertPointToTile(int x, int y) {
    return {roundTile(static_cast<float>(x) / kTileWidth), roundTile(static_cast<float>(y) / kTileHeight)};
}

float Common::GetAngleByTwoPoint(const engine::Point& from, const engine::Point& to) {
    const engine::Point v = to - from;
    if (v.getLength() < FLT_EPSILON) return 0.f;
    return std::atan2(v.y, v.x) * 57.29578f;
}

int Common::calcDate(int date, int days) {
    // Month and day are normalised the way a calendar does: month 13 rolls into the next year,
    // day 0 is the last day of the month before.
    long long year = date / 10000;
    long long month = (date % 10000) / 100;
    const long long day = date % 100;
    year += (month - 1 >= 0 ? (month - 1) / 12 : (month - 12) / 12);
    month = ((month - 1) % 12 + 12) % 12 + 1;
    long long y, m, d;
    civilFromDays(daysFromCivil(year, month, 1) + (day - 1) + days, &y, &m, &d);
    return static_cast<int>(y * 10000 + m * 100 + d);
}

std::string Common::GetPath(const std::string& path) {
    // Pieces between dots, empty ones skipped; only the first two are used.
    std::string pieces[2];
    int found = 0;
    size_t pos = 0;
    while (found < 2 && pos < path.size()) {
        const size_t start = path.find_first_not_of('.', pos);
        if (start == std::string::npos) break;
        const size_t end = path.find('.', start);
        pieces[found++] = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        pos = end == std::string::npos ? path.size() : end;
    }
    if (found == 0) return path;
    std::string out = pieces[0];
    if (!isKorean()) out += "_jp";
    if (found == 2) out += "." + pieces[1];
    return out;
}

std::string Common::CashIcon() {
    const int language = GameDataMgr::getInstance()->m_nLanguage;
    if (language == engine::kLanguageKorean) return "Images/lobby_ui/shop/store_text_krw.png";
    if (language == engine::kLanguageJapanese) return "Images/lobby_ui/shop/store_text_yen.png";
    return "Images/lobby_ui/shop/store_text_usd.png";
}

std::string Common::MakePayload(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The digest covers the text up to its first NUL.
    if (EVP_Digest(text.c_str(), strlen(text.c_str()), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    std::string hex;
    hex.reserve(2 * length);
    static const char kDigits[] = "0123456789abcdef";
    for (unsigned i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0xF];
    }
    return hex;
}

std::string Common::MakePurchasePayload(int index, long long time) {
    return MakePurchasePayload(index, std::to_string(time));
}

std::string Common::MakePurchasePayload(int index, const std::string& time) {
    return MakePayload(std::to_string(index) + "|" + time + "|" + AppConfig::get(AppConfig::kPurchaseSalt));
}

int Common::getAttackSpdGrade(float speed) {
    if (speed >= 90) return 4;
    if (speed >= 80) return 3;
    if (speed >= 70) return 2;
    if (speed >= 60) return 1;
    return 0;
}
