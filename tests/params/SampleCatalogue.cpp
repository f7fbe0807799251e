/*
 * Builds a fixed parameter catalogue on a CParameterCtrl for the tests: a title and four groups of
 * list, integer, decimal and password rows. The two helpers in the anonymous namespace turn rows
 * written as new'd pointers in a braced list into owned children. Rows adopts each pointer into a
 * unique_ptr, and Group moves that vector into a new titled item. FillSampleCatalogue appends the
 * groups to grid.groups one by one and calls UpdateScrollRange after each append. Nothing is
 * cleared first, so a second call adds a second copy of all four groups.
 */
#include "SampleCatalogue.h"

#include "params/ParameterCtrl.h"
#include "params/ParameterItemDouble.h"
#include "params/ParameterItemInt.h"
#include "params/ParameterItemList.h"
#include "params/ParameterItemPassword.h"

namespace {
// Entries are "value=text" pairs separated by '|', with values 0 to 5. Both speed rows share this
// text and both start at value 3, which selects the "3=9600" entry.
const QString baudRates = "0=1200|1=2400|2=4800|3=9600|4=14400|5=19200";

// The item is built from its title alone and then takes the rows by move, so the returned group
// owns every row and the caller's vector is left empty.
std::unique_ptr<CParameterItem> Group(const QString& title, std::vector<std::unique_ptr<CParameterItem>> rows)
{
    auto group = std::make_unique<CParameterItem>(title);
    group->children = std::move(rows);
    return group;
}

// An initializer_list gives only const access to its elements, so unique_ptrs could not be moved
// out of one. The rows are therefore passed as raw pointers and adopted here. Each pointer must
// come from new and belong to nothing else, because the vector deletes it.
std::vector<std::unique_ptr<CParameterItem>> Rows(std::initializer_list<CParameterItem*> rows)
{
    std::vector<std::unique_ptr<CParameterItem>> owned;
    for (CParameterItem* row : rows)
        owned.emplace_back(row);
    return owned;
}
}  // namespace

void FillSampleCatalogue(CParameterCtrl& grid)
{
    grid.SetTitle("TK-310 parameters");
    // Row arguments as used throughout: a list row takes name, "value=text" entries, initial
    // value, help and a null last argument. An integer row takes name, lowest, highest, initial
    // value, help and null. The decimal row takes name, decimals, help, null, lowest, highest and
    // initial value, so the correction row shows one decimal between -9.9 and 9.9 and starts at
    // 0.0.
    grid.groups.push_back(Group(
        "General",
        Rows(
            {new CParameterItemList(
                 "Operating mode",
                 "0=Pulse counter|1=Logic/pulse input|2=Voltage|3=Current|4=NTC thermistor|5=PTC thermistor|"
                 "6=Platinum RTD|7=TTL converter|8=Digital sensor",
                 0, "What the input measures or counts. The mode decides which other parameters apply.", nullptr),
             new CParameterItemList("Digital sensor type",
                                    "0=Temperature|1=Temp./RH, type 1|2=Temp./RH, type 2|3=Temp./RH, type 3|4=Pressure",
                                    0, "Type of the sensor connected in the digital sensor mode.", nullptr),
             new CParameterItemDouble("Temperature correction", 1,
                                      QString::fromUtf8("Offset in °C added to the measured temperature."), nullptr,
                                      -9.9, 9.9, 0.0),
             new CParameterItemList("Relay control", "0=Manual (Modbus)|1=Thresholds|2=Inverse thresholds", 0,
                                    "Who switches the relay: the Modbus master (manual), or the device itself from "
                                    "the thresholds. In the automatic modes the program cannot switch the relay.",
                                    nullptr),
             new CParameterItemInt("Upper threshold", -500, 2500, 25,
                                   QString::fromUtf8("Upper threshold of the measured value, in the units of the "
                                                     "input: 0.01 V, 0.01 mA or 0.1 °C."),
                                   nullptr),
             new CParameterItemInt("Lower threshold", -500, 2500, 0,
                                   QString::fromUtf8("Lower threshold of the measured value, in the units of the "
                                                     "input: 0.01 V, 0.01 mA or 0.1 °C."),
                                   nullptr),
             new CParameterItemList("Counting edge", "0=Rising|1=Falling|2=Both", 0,
                                    "Which edges of the input signal the counter counts.", nullptr),
             new CParameterItemInt("Debounce time", 1, 250, 100,
                                   "Time in milliseconds the input level must stay stable before a change counts.",
                                   nullptr),
             new CParameterItemInt("Counter setpoint", 1, 65534, 8000,
                                   "Number of input pulses at which the device switches the relay.", nullptr)})));
    // Called once per appended group rather than once at the end, so UpdateScrollRange runs four
    // times, each time with one more group in place.
    grid.UpdateScrollRange();
    // The speed row reuses baudRates with initial value 3. In the stop-bits list, value 0 is the
    // "1" entry.
    grid.groups.push_back(Group(
        "UART TTL interface",
        Rows({new CParameterItemList("TTL speed", baudRates, 3,
                                     "Speed of the UART TTL side (IO1, IO2) in the converter mode, in baud.", nullptr),
              new CParameterItemList("TTL stop bits", "0=1|1=2", 0, "Number of stop bits on the UART TTL side.",
                                     nullptr),
              new CParameterItemList("TTL parity", "0=None|1=Odd|2=Even", 0, "Parity on the UART TTL side.",
                                     nullptr)})));
    grid.UpdateScrollRange();
    // The input bounds accept 0 to 2000 and the converted bounds -32767 to 32767. Both pairs start
    // at 0 and 1000.
    grid.groups.push_back(
        Group("Linear conversion",
              Rows({new CParameterItemList("Conversion", "0=Off|1=On", 0,
                                           "Converts the measured value linearly: the input range is mapped onto the "
                                           "converted range.",
                                           nullptr),
                    new CParameterItemInt("Input minimum", 0, 2000, 0,
                                          "Measured value that gives the converted minimum.", nullptr),
                    new CParameterItemInt("Input maximum", 0, 2000, 1000,
                                          "Measured value that gives the converted maximum.", nullptr),
                    new CParameterItemInt("Converted minimum", -32767, 32767, 0,
                                          "Converted value at the input minimum.", nullptr),
                    new CParameterItemInt("Converted maximum", -32767, 32767, 1000,
                                          "Converted value at the input maximum.", nullptr)})));
    grid.UpdateScrollRange();
    // The password row comes last; its arguments are name, initial password text, maximum length
    // 8, help and null.
    grid.groups.push_back(Group(
        "Modbus interface",
        Rows({new CParameterItemList("Protocol", "0=RTU|1=ASCII", 0, "Modbus framing on the RS-485 line.", nullptr),
              new CParameterItemInt("Device address", 1, 127, 1, "Modbus unit address (UID) of the device.", nullptr),
              new CParameterItemList("Speed", baudRates, 3, "Speed of the RS-485 line in baud.", nullptr),
              new CParameterItemList("Parity and stop bits", "0=None, 2 stop bits|1=Even, 1 stop bit|2=Odd, 1 stop bit",
                                     0, "Parity and number of stop bits on the RS-485 line.", nullptr),
              new CParameterItemList("Password protection", "0=Off|1=On", 0,
                                     "When on, the device accepts commands and parameter changes only after the "
                                     "password has been sent.",
                                     nullptr),
              new CParameterItemPassword("Password", "zetra", 8, "Device password: up to 8 Latin letters and digits.",
                                         nullptr)})));
    grid.UpdateScrollRange();
}
