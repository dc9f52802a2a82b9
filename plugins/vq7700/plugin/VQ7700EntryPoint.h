#pragma once

class VQ7700Plugin;

// The library's single plug-in object, made on the first request. Requests are serialised by
// the entry-point lock; the object clears itself from here when it is destroyed, so a request
// after that makes a new one.
namespace VQ7700EntryPoint {

// Writes the object's VQX::ISensor address (null when it could not be made) and returns 0. A
// null `object` makes nothing.
int GetRootObject(void** object);

// Called by the object's destructor.
void Forget(const VQ7700Plugin* plugin);

} // namespace VQ7700EntryPoint
