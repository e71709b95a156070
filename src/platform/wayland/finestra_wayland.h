#pragma once
// The Wayland backend's window thread, as the table the Linux program chooses from (linux/).

#include "platform/fil_finestra.h"

extern const finestra_backend kFinestraWayland;
