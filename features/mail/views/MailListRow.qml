import QtQuick
import Lyrette.Core
import Lyrette.Mail

// The shared row of the mail list: one item that draws the title (with the pin mark and the
// time) over the subtitle (with the badge), with the avatar as its child. The item announces
// itself as a button named by the title, with its selected state and the news as its
// description, and names its pin mark while it is pinned.
MailRowItem {
    id: row

    // The person's avatar at row size (its default), placed and given its name, picture or
    // glyph by the row: the self row shows its own glyph, no picture and no initial.
    UserAvatar {
        objectName: "rowAvatar"
        Accessible.ignored: true
    }
}
