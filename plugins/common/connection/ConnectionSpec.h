#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Description of a port to open. The port name identifies the port in the already-open test.
class AbstractConnectionSpec {
public:
    AbstractConnectionSpec() = default;
    AbstractConnectionSpec(const AbstractConnectionSpec&) = default;
    AbstractConnectionSpec& operator=(const AbstractConnectionSpec&) = default;
    virtual ~AbstractConnectionSpec() = default;

    virtual std::string GetPortName() const = 0;

    // The instrument's port number or USB index as the caller knows it; no transport reads it.
    int portNumber = 0;
};

// Serial port.
class CommPortSpec : public AbstractConnectionSpec {
public:
    std::string GetPortName() const override { return portName; }

    std::string portName;  // for example "COM3"
    int baudRate = 0;
    int dataBits = 0;
    int parity = 0;  // 0 none
    int stopBits = 0;
    int openOption = 0;
    // Used when a read asks for 0 ms or less; must be 0 or more.
    int defaultReadTimeoutMs = 0;
    std::uint8_t ioFlag = 0;
};

// The serial settings every instrument port is opened with: 115200 baud 8N1, open option 1, a
// 15 s read time-out where a read gives none.
inline CommPortSpec InstrumentSerialSpec(int portNumber, std::string portName)
{
    CommPortSpec spec;
    spec.portNumber = portNumber;
    spec.portName = std::move(portName);
    spec.baudRate = 115200;
    spec.dataBits = 8;
    spec.parity = 0;
    spec.stopBits = 1;
    spec.openOption = 1;
    spec.defaultReadTimeoutMs = 15000;
    spec.ioFlag = 1;
    return spec;
}

// USB device of the driver library, by its index among the devices it reports.
class UsbPortSpec : public AbstractConnectionSpec {
public:
    std::string GetPortName() const override { return std::to_string(deviceIndex); }

    int deviceIndex = 0;
};
