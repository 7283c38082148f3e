// SPDX-License-Identifier: MIT
#include "sky/shower_file.h"
#include "sky/shower_table.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sky {
namespace {

const std::string header = std::string(showerFileHeader) + "\n";
const std::string goodRow =
    "QUA,Квадрантиды,Quadrantids,10,275.6,283.15,291.2,230,49,0.8,-0.2,41,110,visual";

TEST(ShowerFile, ReadsEveryColumn) {
    const ShowerTable table = parseShowerText(
        header + "# a comment\n\n" + goodRow +
            "\r\nDSX,Дневные Секстантиды,Daytime Sextantids,221,166.4,184.3,195.9,152,0,0.7,-0.3,,"
            "medium,radio\n",
        "t.csv");
    ASSERT_EQ(table.size(), 2u);
    const Shower& qua = table[0];
    EXPECT_EQ(qua.code, "QUA");
    EXPECT_EQ(qua.russianName, "Квадрантиды");
    EXPECT_EQ(qua.englishName, "Quadrantids");
    EXPECT_EQ(qua.iauNumber, 10);
    EXPECT_DOUBLE_EQ(qua.beginLongitude, 275.6);
    EXPECT_DOUBLE_EQ(qua.peakLongitude, 283.15);
    EXPECT_DOUBLE_EQ(qua.endLongitude, 291.2);
    EXPECT_DOUBLE_EQ(qua.rightAscension, 230);
    EXPECT_DOUBLE_EQ(qua.declination, 49);
    EXPECT_DOUBLE_EQ(qua.driftRightAscension, 0.8);
    EXPECT_DOUBLE_EQ(qua.driftDeclination, -0.2);
    EXPECT_EQ(qua.speed, 41.0);
    EXPECT_EQ(qua.rate, (ShowerRate{ShowerRate::Kind::zhr, 110}));
    EXPECT_EQ(qua.kind, ShowerKind::visual);
    EXPECT_EQ(table[1].speed, std::nullopt);
    EXPECT_EQ(table[1].rate.kind, ShowerRate::Kind::medium);
    EXPECT_EQ(table[1].kind, ShowerKind::radio);
}

struct BadRow {
    const char* row;
    const char* russian; // what the message says after "t.csv, строка 2: "
    const char* english;
};

TEST(ShowerFile, NamesTheFileAndTheLineOfABadRow) {
    const BadRow cases[] = {
        {"QUA,Квадрантиды,Quadrantids,10,275.6,283.15,291.2,230,49,0.8,-0.2,41,110",
         "столбцов: 13 вместо 14", "13 columns instead of 14"},
        {"Qua,Квадрантиды,Quadrantids,10,275.6,283.15,291.2,230,49,0.8,-0.2,41,110,visual",
         "код «Qua» — не три заглавные латинские буквы",
         "code 'Qua' is not three capital Latin letters"},
        {"QUA,,Quadrantids,10,275.6,283.15,291.2,230,49,0.8,-0.2,41,110,visual", "пустое название",
         "empty name"},
        {"QUA,Квадрантиды,Quadrantids,10,275.6,283.15,291.2,230x,49,0.8,-0.2,41,110,visual",
         "в столбце ra «230x» — не число", "column ra: '230x' is not a number"},
        {"QUA,Квадрантиды,Quadrantids,10,275.6,283.15,291.2,230,95,0.8,-0.2,41,110,visual",
         "в столбце dec 95 — вне пределов -90 … 90", "column dec: 95 is outside -90 … 90"},
        {"QUA,Квадрантиды,Quadrantids,10,275.6,361,291.2,230,49,0.8,-0.2,41,110,visual",
         "в столбце peak 361 — вне пределов 0 … 360", "column peak: 361 is outside 0 … 360"},
        {"QUA,Квадрантиды,Quadrantids,10,275.6,300,291.2,230,49,0.8,-0.2,41,110,visual",
         "пик вне периода активности", "the peak is outside the activity"},
        {"QUA,Квадрантиды,Quadrantids,10.5,275.6,283.15,291.2,230,49,0.8,-0.2,41,110,visual",
         "в столбце iau «10.5» — не целое число", "column iau: '10.5' is not a whole number"},
        {"QUA,Квадрантиды,Quadrantids,10,275.6,283.15,291.2,230,49,0.8,-0.2,0,110,visual",
         "в столбце speed 0 — вне пределов 1 … 100", "column speed: 0 is outside 1 … 100"},
        {"QUA,Квадрантиды,Quadrantids,10,275.6,283.15,291.2,230,49,0.8,-0.2,41,many,visual",
         "частота «many» — не целое ZHR и не var, low, medium, high",
         "rate 'many' is neither a whole ZHR nor var, low, medium, high"},
        {"QUA,Квадрантиды,Quadrantids,10,275.6,283.15,291.2,230,49,0.8,-0.2,41,110,video",
         "вид «video» — не visual и не radio", "kind 'video' is neither visual nor radio"},
        {"QUA,Квадрантиды,Quadrantids,10,275.6,283.15,291.2,230,49,0.8,-0.2,41,-5,visual",
         "частота «-5» — не целое ZHR и не var, low, medium, high",
         "rate '-5' is neither a whole ZHR nor var, low, medium, high"},
    };
    for (const BadRow& c : cases) {
        try {
            parseShowerText(header + c.row + "\n", "t.csv");
            ADD_FAILURE() << "taken: " << c.row;
        } catch (const ShowerFileError& error) {
            EXPECT_EQ(error.what(), std::string("t.csv, строка 2: ") + c.russian) << c.row;
            EXPECT_EQ(error.english(), std::string("t.csv, line 2: ") + c.english) << c.row;
        }
    }
}

TEST(ShowerFile, RefusesAWrongHeaderAndARepeatedCode) {
    try {
        parseShowerText("code,name\n" + goodRow, "t.csv");
        ADD_FAILURE() << "a wrong header taken";
    } catch (const ShowerFileError& error) {
        EXPECT_EQ(error.what(),
                  std::string("t.csv, строка 1: первая строка не ") + showerFileHeader);
    }
    try {
        parseShowerText(header + goodRow + "\n\n" + goodRow, "t.csv");
        ADD_FAILURE() << "a repeated code taken";
    } catch (const ShowerFileError& error) {
        EXPECT_EQ(error.what(), std::string("t.csv, строка 4: код QUA уже был выше"));
    }
}

TEST(ShowerTable, TheBuiltInTableHoldsTheMajorAndTheRadioShowers) {
    const ShowerTable& table = builtinShowers();
    EXPECT_GE(table.size(), 40u);
    struct Expected {
        const char* code;
        double peak;
        double rightAscension;
        double declination;
        ShowerKind kind;
    };
    for (const Expected& e : {Expected{"QUA", 283.15, 230, 49, ShowerKind::visual},
                              Expected{"PER", 140.0, 48, 58, ShowerKind::visual},
                              Expected{"GEM", 262.2, 112, 33, ShowerKind::visual},
                              Expected{"ARI", 76.7, 43, 24, ShowerKind::radio}}) {
        const Shower* shower = findShower(table, e.code);
        ASSERT_NE(shower, nullptr) << e.code;
        EXPECT_DOUBLE_EQ(shower->peakLongitude, e.peak) << e.code;
        EXPECT_DOUBLE_EQ(shower->rightAscension, e.rightAscension) << e.code;
        EXPECT_DOUBLE_EQ(shower->declination, e.declination) << e.code;
        EXPECT_EQ(shower->kind, e.kind) << e.code;
    }
    // An activity over 0° of solar longitude, as an observer's row may give one (the calendar's
    // γ-Normids of earlier years ran from 335.8° to 7.7°).
    Shower normids = *findShower(table, "ACE");
    normids.beginLongitude = 335.8;
    normids.endLongitude = 7.7;
    for (const auto& [longitude, active] : {std::pair{335.8, true},
                                            {359.0, true},
                                            {2.0, true},
                                            {7.7, true},
                                            {7.8, false},
                                            {30.0, false},
                                            {335.7, false}}) {
        EXPECT_EQ(isActiveAt(normids, longitude), active) << longitude;
    }
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ShowerTable, TheObserversRowsReplaceAndAdd) {
    const testsupport::TempDir dir;
    write(dir / "showers.csv",
          header + "QUA,Квадрантиды,Quadrantids,10,275.6,283.2,291.2,231,50,0.8,-0.2,41,80,visual\n"
                   "XYZ,Мои,Mine,0,10,11,12,1,2,0,0,,low,radio\n");
    const ShowerTable table = showerTable((dir / "showers.csv").string());
    ASSERT_EQ(table.size(), builtinShowers().size() + 1);
    EXPECT_EQ(table.front().code, "QUA");
    EXPECT_EQ(table.front().rate.zhr, 80);
    EXPECT_EQ(table.back().code, "XYZ");
    EXPECT_EQ(findShower(table, "GEM")->rate.zhr, findShower(builtinShowers(), "GEM")->rate.zhr);
}

TEST(ShowerTable, WithoutTheObserversFileTheBuiltInTable) {
    const testsupport::TempDir dir;
    EXPECT_EQ(showerTable((dir / "showers.csv").string()), builtinShowers());
}

TEST(ShowerTable, ABadObserversFileIsNamedWithItsLine) {
    const testsupport::TempDir dir;
    const std::string path = (dir / "showers.csv").string();
    write(path, header + goodRow + "\nGEM,Геминиды\n");
    try {
        showerTable(path);
        ADD_FAILURE() << "a bad file taken";
    } catch (const ShowerFileError& error) {
        EXPECT_EQ(error.what(), path + ", строка 3: столбцов: 2 вместо 14");
    }
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    try {
        showerTable(path);
        ADD_FAILURE() << "a folder taken";
    } catch (const ShowerFileError& error) {
        EXPECT_EQ(error.english(), "cannot read " + path + ": Is a directory");
    }
}

} // namespace
} // namespace sky
