import QtQuick
import Lyrette.Shell

// The mail space: the mail list and, on wide content areas, the open conversation beside it.
ProjectedSpaceScreen {
    objectName: "mailScreen"
    navigator: ShellSpacesScope.spaces ? ShellSpacesScope.spaces.mail : null
    masterWidthKey: "mail_master_width_px_v1"
    spaceName: "mail"
    placeholderView: "MailDetailPlaceholder"
    // Avatars fly between a row and its conversation's capsule while the stack shows plainly.
    observers: Component {
        HeroController {
        }
    }
}
