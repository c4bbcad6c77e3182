/*
 * Carries out one administrative command against the storage and writes any listing to `out`. An
 * unknown nick is reported on the same stream and yields exit status 1.
 */
#include "ranking_service/admin_command.h"

#include "ranking_service/ranking_list.h"

namespace ranking {

int RunAdminCommand(const AdminCommand& command, Storage& storage, std::ostream& out) {
    bool found = false;
    if (command.action == "list") {
        const auto submissions = storage.Submissions(command.nick);
        for (const StoredSubmission& s : submissions) {
            out << s.id << '\t' << IsoDate(s.submittedAt) << '\t' << s.result << '\t' << s.cpu << '\t' << s.clock
                << '\t' << s.overclock << '\t' << s.homepage << '\t' << s.mail << '\t' << s.addressHash << '\n';
        }
        // A nick with no submissions but a stored password hash still counts as known.
        found = !submissions.empty() || storage.PasswordHash(command.nick).has_value();
    } else if (command.action == "delete") {
        found = storage.DeleteNick(command.nick);
    } else {
        // Every action other than list and delete ends here: only "hide" hides, and any other
        // action shows.
        found = storage.SetHidden(command.nick, command.action == "hide");
    }
    if (!found) out << "unknown nick: " << command.nick << '\n';
    return found ? 0 : 1;
}

}  // namespace ranking
