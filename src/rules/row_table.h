#pragma once

#include "app/wall_model.h"
#include "protocol/command_code.h"

#include <cstdint>
#include <span>

namespace ordalis {

// The member of the ValueCache a value page's row shows, addressed through the table so that
// one generic step handler serves every row.
using CachedValue = std::uint8_t ValueCache::*;

// What must hold before a row may change, checked in the row's order. Extended refuses with
// "The function is not available for this display."; the others with "Can not be set now!".
enum class Guard : std::uint8_t {
    None,
    Extended, // IsExtendedProject
    PictureInput, // main input AND 0x60 != 0
    GammaChangeable, // colour temperature != 0 or UsesKelvinColorTemp
    GammaOn, // gamma != 0
    GammaOnVersion12, // gamma != 0 and "RS232 Version" >= 12
    VideoWallOn, // video wall = 1
};

// How a step button finds the next value from the cached one.
enum class NextRule : std::uint8_t {
    Clamp, // +1 up to maximum (a value above it drops to it), -1 while above minimum
    Wrap, // +1, past maximum to 0; -1, 0 to maximum
    Sharpness, // Clamp at 10 on "Display Model" 0 and 1, at 24 on the others
    Gain, // Clamp at 128 on "Display Model" 0 and 1, at 255 on the others
    Toggle, // both buttons: 1 when 0, otherwise 0
    ColourTemperature, // Kelvin steps (four points in "Multi"), or the COT cycle
    PowerOnDelay, // whole seconds with 26-29 skipped, or 0.05 s steps up to 600
    SignalOption, // Wrap with the top value of the model's command
    DivisionX, // Clamp at matrix X
    DivisionY, // Clamp at matrix Y
};

// How the value field shows the cached value.
enum class Form : std::uint8_t {
    Decimal,
    Scheme, // "User" ... "Vivid", " " otherwise
    Gamma, // "Off", "2.2"
    Calibration, // "Multi", "Single"
    ColourTemperature, // (value + 32) x 100, or the COT word
    Gain, // value + 128
    Offset, // value - 50
    NoYes,
    PowerOnDelay, // decimal, or "%0.2f" of value x 0.05 with "RS232 Version" >= 3
    SignalOption, // the word of the model's command
};

// What the write sends.
enum class WriteRule : std::uint8_t {
    Plain, // the row's code with the new value
    ColourTemperature, // CCT in the Kelvin family, COT otherwise
    PowerOnDelay, // POD alone, or POD = value / 20 then POE = value mod 20
    SignalOption, // VDL, ATT or DID by model
    MatrixX, // MAT, the new X with the cached Y
    MatrixY,
    DivisionX, // DIV likewise
    DivisionY,
};

// What follows an acknowledged write.
enum class FollowUp : std::uint8_t {
    None,
    Scheme, // 750 ms, then the picture and colour settings read back
    Calibration, // 1500 ms, then the colour settings read back
    ColourTemperature, // Kelvin: gains and offsets reset or read back; COT: read back on "Project ID" 20
};

// One row of a value page: its label and control ids, the command it reads and writes, its
// limits, the member of the ValueCache that holds what the displays last reported, its guards,
// its next-value rule, its display form, the pause after it and what follows an acknowledged
// write. A reader finds every rule of a row on its line.
struct ValueRow
{
    const char* label; // nullptr: named by the model (the signal option)
    int valueId; // the field that shows the value
    int decreaseId;
    int increaseId;
    CommandCode code;
    std::uint8_t minimum;
    std::uint8_t maximum;
    CachedValue cached; // nullptr: the power-on delay, 16 bits
    Guard guards[2];
    NextRule next;
    Form form;
    int pauseMs;
    WriteRule write = WriteRule::Plain;
    FollowUp followUp = FollowUp::None;
};

using RowTable = std::span<const ValueRow>;

inline std::uint8_t& cachedValue(ValueCache& cache, const ValueRow& row)
{
    return cache.*row.cached;
}

// The row whose control id is id (value field or step arrow), or nullptr.
inline const ValueRow* rowForControl(RowTable rows, int id)
{
    for (const ValueRow& row : rows) {
        if (row.valueId == id || row.decreaseId == id || row.increaseId == id)
            return &row;
    }
    return nullptr;
}

} // namespace ordalis
