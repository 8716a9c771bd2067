// The module side of KravnikTestAccess.h: the table the effect answers for effVendorSpecific.
#pragma once

#include "KravnikTestAccess.h"

const KravnikTestAccess* kravnikTestAccess();
