#include "core/low/low.h"
#include "features/mail/mail.h"
