#pragma once

#include "plugins/common/command/CommandExecutor.h"
#include "plugins/vqx/VQXComCommand.h"
#include "plugins/vqx/VQXRecords.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Per-device command layer: one method per instrument operation. Each method runs its command
// exchanges through the executor and returns the status of the last one; out-parameters are written
// only after an OK status unless a method says otherwise. Nothing is cached and no range is checked.
class VQ7700DeviceQuery {
public:
    // Reply time-outs are doubled on a serial connection at this rate.
    static constexpr int kSlowBaudRate = 600;
    // Executions of the spectrum read while the instrument answers with code 2.
    static constexpr int kSpectrumReadAttempts = 3;

    VQ7700DeviceQuery(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                      std::shared_ptr<AbstractConnectionSpec> portSpec);

    // 2 for a serial connection at 600 baud, else 1; worked out on the first call only.
    int GetTimeoutFactor();

    CommandExecutor& GetExecutor() { return *m_executor; }

    // Command log: the exchanges since the last clearing, oldest first. Both always return {0, 0}.
    CommandStatus ClearComCommandLog();
    // Appends a new copy of each logged exchange; `log` is not cleared first.
    CommandStatus GetComCommandLog(std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log);

    // Sends `text` and CR as it is; `reply` receives the whole reply without its CR.
    CommandStatus ExecuteComCommand(const std::string& text, std::string& reply);

    // Measurement: the start reply gives its time in seconds. `code` receives the reply's first four
    // characters whatever the status, or an empty text when nothing was received.
    CommandStatus MeasureStart(int& measurementTime, std::string& code);
    // Waits one poll time-out for the completion reply of a started measurement; sends nothing.
    // Type 2 with the transport's "no reply yet" code while the measurement runs.
    CommandStatus MeasureStatus(std::string& code);
    CommandStatus CancelMeasurement();

    // Dark measurement: started, then polled for its completion reply like a measurement.
    CommandStatus DarkMeasure(int& measurementTime);
    CommandStatus DarkMeasureStatus();
    CommandStatus GetDarkResult(VQX::DarkMeasInfo& info);

    // Preliminary measurement with the caller's two parameters; x is the reply's second value, y its first.
    CommandStatus PreliminaryMeasure(int first, int second, int& x, int& y);

    // Measurement data. ReadMeasurementData writes only the conditions and extended conditions.
    CommandStatus ReadMeasurementData(VQX::MeasurementResult& result);
    // 380 to 780 nm in steps of 1 nm; the values are appended to `spectrum`. The read is repeated,
    // up to three executions, while the status code is 2.
    CommandStatus ReadSpectralData(VQX::SpectralData& spectrum);
    // One colour space (0..6) for one observer (0..1); the values are replaced.
    CommandStatus GetColorData(int colorSpace, int observer, VQX::ColorData& color);
    // Block number of the colour read of `colorSpace` and `observer`.
    static int ColorDataBlock(int colorSpace, int observer);

    // Identification.
    CommandStatus GetIdentificationDetails(std::string& modelName, int& variationCode, std::string& serialNumber);
    CommandStatus GetVersion(std::string& firmwareVersion);
    CommandStatus GetCustomNumber(std::string& customNumber);

private:
    template <class Command>
    CommandStatus Execute(Command& command, typename Command::ResultType& result)
    {
        return m_executor->Execute(command, result, GetTimeoutFactor());
    }

    std::once_flag m_timeoutFactorOnce;
    int m_timeoutFactor = 1;
    std::unique_ptr<CommandExecutor> m_executor;
    std::shared_ptr<AbstractConnection> m_connection;
    std::shared_ptr<ConnectionMutex> m_mutex;
    std::shared_ptr<AbstractConnectionSpec> m_portSpec;
};
