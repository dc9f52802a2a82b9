#pragma once

// The performance-measuring policy of the operations, the store and the view controllers.
// It measures nothing.
struct DefaultPerfMeasurer {
};
