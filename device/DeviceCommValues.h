#pragma once

// Reads of one int or one text through the calling pattern: the value goes through a temporary
// (-1, empty text) that is copied to the caller after every call that was made. Included by the
// DeviceCommUtil sources only.

#include "device/DeviceCommCall.h"

#include <QString>

#include <string>

namespace DeviceCommUtil::detail {

// call(api, handle, int& value)
template <typename Interface, typename Call>
VQX::RetCode ReadInt(const char* operation, int& out, const Device& device, Call call)
{
    return Invoke<Interface>(operation, Logging::Logged, device, [&](Interface& api, int handle) {
        int value = -1;
        const VQX::RetCode result = call(api, handle, value);
        out = value;
        return result;
    });
}

template <typename Interface>
VQX::RetCode GetInt(const char* operation, int& out, const Device& device, VQX::RetCode (Interface::*method)(int, int&))
{
    return ReadInt<Interface>(operation, out, device,
                              [method](Interface& api, int handle, int& value) { return (api.*method)(handle, value); });
}

// call(api, handle, std::string& text); the text is UTF-8.
template <typename Interface, typename Call>
VQX::RetCode ReadText(const char* operation, QString& out, const Device& device, Call call)
{
    return Invoke<Interface>(operation, Logging::Logged, device, [&](Interface& api, int handle) {
        std::string text;
        const VQX::RetCode result = call(api, handle, text);
        out = QString::fromStdString(text);
        return result;
    });
}

template <typename Interface>
VQX::RetCode SetInt(const char* operation, int value, const Device& device, VQX::RetCode (Interface::*method)(int, int))
{
    return Invoke<Interface>(operation, Logging::Logged, device,
                             [&](Interface& api, int handle) { return (api.*method)(handle, value); });
}

} // namespace DeviceCommUtil::detail
