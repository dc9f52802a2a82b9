#pragma once

namespace App {

// Registers every record that travels in an action payload or a queued signal with Qt's
// meta-type system, under its full name. Safe to call more than once.
void RegisterMetaTypes();

} // namespace App
