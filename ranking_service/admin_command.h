#pragma once

#include <ostream>

#include "ranking_service/service_options.h"
#include "ranking_service/storage.h"

namespace ranking {

// list: every submission of the nick, oldest first, tab-separated (id, UTC
// time, result, processor, clock, overclock, homepage, mail, address hash);
// hide and show: take the nick out of the ranking or back; delete: the
// account and all its submissions. Returns the exit status: 1 when the nick
// is unknown. Throws StorageError.
int RunAdminCommand(const AdminCommand& command, Storage& storage, std::ostream& out);

}  // namespace ranking
