// SPDX-License-Identifier: MIT
#include "sky/shower_table.h"

#include "platform/profile_file.h"
#include "sky/shower_file.h"

#include <filesystem>
#include <system_error>

namespace sky {
namespace {

// The International Meteor Organization's Meteor Shower Calendar 2026 (IMO INFO(3-25), the
// latest read whole), its Table 5, the working list of visual meteor showers: the activity's
// dates, the peak as a solar longitude, the radiant at the peak, the speed and the ZHR as the
// table gives them, for 31 of its showers. The dates are turned into the solar longitudes of the
// first date's 0 h UT and of the day after the last in 2027 (to 0.1°, which the dates' precision
// of a day allows). The Table 5 rows of the Daytime Arietids and Sextantids give theirs to the
// radio rows of the same codes. Not yet checked against that calendar: the daily drifts (its
// Table 6) and the other daytime radio showers with all the radio rates. In the format of the
// observer's own file, and read by its reader.
constexpr const char* builtinText =
    R"(code,name_ru,name_en,iau,begin,peak,end,ra,dec,drift_ra,drift_dec,speed,rate,kind
QUA,Квадрантиды,Quadrantids,10,275.6,283.15,292.2,230,49,0.8,-0.2,41,80,visual
ACE,α-Центавриды,alpha-Centaurids,102,310.5,319.4,331.7,211,-58,1.2,-0.3,58,6,visual
LYR,Лириды,Lyrids,6,23.5,32.32,40.0,271,34,1.1,0,49,18,visual
PPU,π-Кормиды,pi-Puppids,137,24.4,33.5,38.1,110,-45,0.4,0,18,var,visual
ETA,η-Аквариды,eta-Aquariids,31,28.3,45.5,67.1,338,-1,0.9,0.4,66,50,visual
ELY,η-Лириды,eta-Lyrids,145,42.0,50.0,53.6,291,43,0.8,0,43,3,visual
JBO,Июньские Боотиды,June Bootids,170,90.0,90.3,100.5,221,48,0,0,18,var,visual
JPE,Июльские Пегасиды,July Pegasids,175,98.6,108.0,117.7,347,11,0.8,0.2,63,3,visual
CAP,α-Каприкорниды,alpha-Capricornids,1,100.5,128,142.6,307,-10,0.5,0.3,23,5,visual
SDA,Южные δ-Аквариды,Southern delta-Aquariids,5,109.1,128,150.2,340,-16,0.8,0.2,41,25,visual
PER,Персеиды,Perseids,7,113.9,140.0,151.2,48,58,1.35,0.12,59,100,visual
KCG,κ-Лебедиды,kappa-Cygnids,12,130.1,144,155.1,286,59,0.3,0.1,23,3,visual
AUR,Возничиды,Aurigids,206,154.1,158.6,162.8,91,39,1.1,0,66,6,visual
SPE,Сентябрьские ε-Персеиды,September epsilon-Perseids,208,161.8,166.7,178.4,48,40,1.1,0.1,64,8,visual
OCT,Октябрьские Жирафиды,October Camelopardalids,281,191.2,192.58,193.1,164,79,0,0,47,5,visual
DRA,Драконииды,Draconids,9,192.1,195.4,197.1,262,54,0,0,20,5,visual
STA,Южные Тауриды,Southern Taurids,2,176.4,223,238.0,52,15,0.8,0.3,27,7,visual
EGE,ε-Близнецы,epsilon-Geminids,23,200.0,205,214.0,102,27,0.8,-0.1,70,3,visual
ORI,Ориониды,Orionids,8,188.2,208,225.0,95,16,0.7,0.1,66,20,visual
LMI,Малые Львиды,Leonis Minorids,22,205.0,211,214.0,162,37,0.9,-0.4,62,2,visual
NTA,Северные Тауриды,Northern Taurids,17,206.0,230,258.3,58,22,0.9,0.2,29,5,visual
LEO,Леониды,Leonids,13,223.0,235.27,248.2,152,22,0.7,-0.4,71,15,visual
AMO,α-Единорогиды,alpha-Monocerotids,246,232.0,239.32,243.1,117,1,0.9,-0.1,65,var,visual
NOO,Ноябрьские Ориониды,November Orionids,250,230.0,246,254.2,91,16,1,0,44,3,visual
PHO,Декабрьские Фениксиды,December Phoenicids,254,248.2,249.5,253.2,8,-27,0.8,0,15,var,visual
PUP,Кормиды-Парусиды,Puppid-Velids,301,248.2,255,263.4,123,-45,0.6,0,44,10,visual
MON,Единорогиды,Monocerotids,19,248.2,257,267.5,100,8,0.9,0,41,3,visual
HYD,σ-Гидриды,sigma-Hydrids,16,250.2,257,268.5,125,2,0.7,-0.2,58,7,visual
GEM,Геминиды,Geminids,4,251.2,262.2,268.5,112,33,1.0,-0.15,35,150,visual
COM,Волосиды Вероники,Comae Berenicids,20,251.2,271,310.5,164,29,0.8,-0.3,65,3,visual
URS,Урсиды,Ursids,15,264.4,270.7,274.6,217,76,0,0,33,10,visual
DCS,Дневные Каприкорниды-Стрельциды,Daytime Capricornids-Sagittariids,115,292.2,312.5,315.6,299,-15,0,0,,medium,radio
DXC,Дневные χ-Козероиды,Daytime chi-Capricornids,114,308.5,324.7,339.8,315,-24,0,0,,low,radio
APS,Дневные Апрельские Рыбиды,Daytime April Piscids,144,17.6,30.3,39.1,9,11,0,0,,low,radio
DEA,Дневные ε-Овниды,Daytime epsilon-Arietids,154,33.2,48.7,66.1,44,21,0,0,,low,radio
DMA,Дневные Майские Овниды,Daytime May Arietids,294,42.9,55.5,75.7,37,18,0,0,,low,radio
OCE,Дневные о-Китиды,Daytime omicron-Cetids,293,45.9,59.3,78.5,28,-4,0,0,,medium,radio
ARI,Дневные Ариетиды,Daytime Arietids,171,52.6,76.7,92.9,43,24,0.7,0.6,38,high,radio
ZPE,Дневные ζ-Персеиды,Daytime zeta-Perseids,172,58.4,78.6,103.4,62,23,1.1,0.4,29,high,radio
BTA,Дневные β-Тауриды,Daytime beta-Taurids,173,73.8,96.7,114.8,86,19,0.8,0.4,28,medium,radio
GLE,Дневные γ-Львиды,Daytime gamma-Leonids,203,140.6,152.2,169.6,155,20,0,0,,low,radio
DSX,Дневные Секстантиды,Daytime Sextantids,221,176.4,188,193.1,156,-2,0.7,-0.3,32,medium,radio
)";

} // namespace

const ShowerTable& builtinShowers() {
    static const ShowerTable table = parseShowerText(builtinText, "built-in table");
    return table;
}

std::string observerShowerPath() {
    return platform::profileFilePath({platform::settingsFolderName, "showers.csv"});
}

ShowerTable withRows(ShowerTable table, const ShowerTable& rows) {
    for (const Shower& row : rows) {
        bool replaced = false;
        for (Shower& shower : table) {
            if (shower.code == row.code) {
                shower = row;
                replaced = true;
            }
        }
        if (!replaced) {
            table.push_back(row);
        }
    }
    return table;
}

ShowerTable showerTable(const std::string& observerFile) {
    std::error_code error;
    // A link to nothing is no file: the built-in table, as without one. A file that cannot be
    // looked at (a folder on the way that may not be entered) is said, not passed over.
    const std::filesystem::file_status status = std::filesystem::status(observerFile, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return builtinShowers();
    }
    if (error) {
        throw unreadableShowerFile(observerFile, error.message());
    }
    return withRows(builtinShowers(), readShowerFile(observerFile));
}

} // namespace sky
