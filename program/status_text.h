#pragma once

#include "store_status.h"

#include <QString>

// The store's statuses in the window's language: why an access failed, in Chinese for the
// common causes, with the system's own text after it where there is an errno. Made here
// once, for the window and the command line alike.
QString DescribeStatus(const StoreStatus &status);
