/*
 * Turns the bytes of a back-up record into the texts of the back-up list's columns, and compares
 * two tables through those texts. backupCell finds the byte or bytes for a column through the
 * BackupRecord offsets, then scales, unpacks or names them. backupDifferences walks both tables
 * position by position and compares cell texts rather than raw bytes, so a byte change shows only
 * when it changes what the list would show.
 */
#include "rules/backup_list.h"

#include "backup/backup_table.h"
#include "protocol/value_names.h"
#include "rules/display_status_reader.h"

#include <algorithm>
#include <span>

namespace ordalis {

namespace {

using R = BackupRecord;

// clang-format off
constexpr std::array<BackupColumn, kBackupColumnCount> kColumns {{
    {"ID", 27}, {"SN", 110}, {"Model Name", 110}, {"Input", 53}, {"Scheme", 60}, {"Contrast", 65},
    {"Brightness", 75}, {"Sharpness", 75}, {"Hue", 35}, {"Saturation", 75}, {"Backlight", 70},
    {"Gamma", 60}, {"Calibration", 75}, {"Color Temp", 80}, {"R Gain", 55}, {"G Gain", 55},
    {"B Gain", 55}, {"R Offset", 60}, {"G Offset", 60}, {"B Offset", 60}, {"Video Wall", 75},
    {"Pwr On Delay", 95}, {"Video Delay", 85}, {"Frame", 50}, {"Matrix X", 60}, {"Matrix Y", 65},
    {"Div. X", 50}, {"Div. Y", 50},
}};
// clang-format on

QString text(std::string_view name)
{
    // Names from value_names come as views, so the size is passed and the view need not end in a
    // null.
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Any nonzero byte gives the on text, so 1 and 2 read alike and backupDifferences sees no change
// between them.
QString onOff(std::uint8_t value, const char* on, const char* off)
{
    return QString::fromLatin1(value != 0 ? on : off);
}

// Only bytes 1 to 3 have names; 0 and every other value read as Off.
QString videoDelay(std::uint8_t value)
{
    switch (value) {
    case 1:
        return QStringLiteral("Auto");
    case 2:
        return QStringLiteral("0.5 F");
    case 3:
        return QStringLiteral("1.0 F");
    default:
        return QStringLiteral("Off");
    }
}

} // namespace

const std::array<BackupColumn, kBackupColumnCount>& backupColumns()
{
    return kColumns;
}

QString backupCell(const BackupRecord& record, int column, int modelRow)
{
    const auto& b = record.bytes;
    const auto number = [](int value) { return QString::number(value); };
    // Cases follow the order of kColumns; a column outside 0 to 27 gives an empty text.
    switch (column) {
    case 0:
        return number(b[R::kMonitorId]);
    case 1:
        return DisplayStatusReader::textCell(std::span(b).subspan(R::kSerialNumber, R::kSerialNumberSize));
    case 2:
        return DisplayStatusReader::textCell(std::span(b).subspan(R::kModelName, R::kModelNameSize));
    case 3:
        return text(InputSourceName(b[R::kMainInput], modelRow));
    case 4:
        return text(SchemeName(b[R::kScheme]));
    case 5:
        return number(b[R::kContrast]);
    case 6:
        return number(b[R::kBrightness]);
    case 7:
        return number(b[R::kSharpness]);
    case 8:
        return number(b[R::kHue]);
    case 9:
        return number(b[R::kSaturation]);
    case 10:
        return number(b[R::kBacklight]);
    case 11:
        return onOff(b[R::kGamma], "2.2", "Off");
    case 12:
        return onOff(b[R::kCalibrationMode], "Multi", "Single");
    case 13:
        // The byte counts steps of 100 from 3200: byte 5 gives 3700.
        return number(b[R::kColourTemperature] * 100 + 3200);
    case 14:
        // Gains are shown shifted up by 128 and offsets, below, down by 50: gain byte 0 shows 128,
        // offset byte 60 shows 10.
        return number(b[R::kRedGain] + 128);
    case 15:
        return number(b[R::kGreenGain] + 128);
    case 16:
        return number(b[R::kBlueGain] + 128);
    case 17:
        return number(b[R::kRedOffset] - 50);
    case 18:
        return number(b[R::kGreenOffset] - 50);
    case 19:
        return number(b[R::kBlueOffset] - 50);
    case 20:
        return onOff(b[R::kVideoWall], "On", "Off");
    case 21:
        // The whole part, then the fraction byte times 5 as two digits: bytes 3 and 7 give "3.35",
        // and 3 and 1 give "3.05".
        return QString::asprintf("%d.%.2d", int(b[R::kPowerOnDelay]), int(b[R::kPowerOnDelayFraction]) * 5);
    case 22:
        return videoDelay(b[R::kVideoDelay]);
    case 23:
        return onOff(b[R::kFrameCompensation], "On", "Off");
    case 24:
        // Matrix and division each pack two counts into one byte, X in the high nibble and Y in
        // the low: 0x32 gives X 3 and Y 2.
        return number(b[R::kMatrix] >> 4);
    case 25:
        return number(b[R::kMatrix] & 0x0F);
    case 26:
        return number(b[R::kDivision] >> 4);
    case 27:
        return number(b[R::kDivision] & 0x0F);
    default:
        return {};
    }
}

QStringList backupDifferences(const BackupTable& file, const BackupTable& wall, int modelRow, int firstColumn)
{
    QStringList lines;
    const std::size_t count = std::max(file.displayCount, wall.displayCount);
    for (std::size_t p = 0; p < count && p < BackupTable::kMaxDisplays; ++p) {
        const BackupRecord* inFile = p < file.displayCount ? &file.records[p] : nullptr;
        const BackupRecord* onWall = p < wall.displayCount ? &wall.records[p] : nullptr;
        // Records pair only when the same position holds the same Monitor ID. If position 2 holds
        // ID 3 in the file and ID 5 on the wall, both "ID 3  missing on the wall" and "ID 5
        // missing in the file" are listed.
        if (inFile && onWall && inFile->monitorId() == onWall->monitorId()) {
            // Column 0 is the Monitor ID, already equal here, so comparing starts at column 1 at
            // the earliest.
            for (int column = std::max(firstColumn, 1); column < kBackupColumnCount; ++column) {
                const QString was = backupCell(*inFile, column, modelRow);
                const QString now = backupCell(*onWall, column, modelRow);
                if (was != now)
                    lines << QStringLiteral("ID %1  %2  %3 -> %4")
                                 .arg(inFile->monitorId())
                                 .arg(QString::fromLatin1(kColumns[std::size_t(column)].heading), was, now);
            }
            continue;
        }
        if (inFile)
            lines << QStringLiteral("ID %1  missing on the wall").arg(inFile->monitorId());
        if (onWall)
            lines << QStringLiteral("ID %1  missing in the file").arg(onWall->monitorId());
    }
    return lines;
}

} // namespace ordalis
