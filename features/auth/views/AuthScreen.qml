import QtQuick
import Halcy
import Lyrette.Core
import Lyrette.Auth

// The signed-out page: Google and Apple through the browser, or e-mail and a password. It reads
// the auth state and the controller of the AuthScope above it and holds no session logic: the
// page model (AuthScreenController) keeps the chosen door, the busy rule and the banner. The
// navigator asks backRequested() before it leaves the page; Escape asks the same.
Item {
    id: screen
    objectName: "AuthScreen"

    readonly property alias model: ctl
    // The provider door the keyboard pressed, while its sign-in runs; none after a click.
    property Item keyboardDoor: null

    // True when the page lets a back request through (the e-mail form is closed).
    function backRequested() {
        return ctl.backRequested();
    }

    Keys.onEscapePressed: event => {
        event.accepted = !ctl.backRequested();
    }

    AuthScreenController {
        id: ctl
        controller: AuthScope.controller
        authState: AuthScope.state
        onRevealBanner: screen.revealBanner()
    }

    function revealBanner() {
        if (!bannerSlot.visible)
            return;
        const top = bannerSlot.mapToItem(flick.contentItem, 0, 0).y;
        reveal.to = ctl.revealTo(flick.contentY, flick.height, top, top + bannerSlot.implicitHeight);
        if (reveal.to !== flick.contentY)
            reveal.restart();
    }

    ScrollScaffold {
        anchors.fill: parent

        Flickable {
            id: flick
            objectName: "authScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height, content.implicitHeight + terms.implicitHeight + 32)
            boundsBehavior: Flickable.DragAndOvershootBounds
            clip: true

            NumberAnimation {
                id: reveal
                target: flick
                property: "contentY"
                duration: Motion.reduced ? 0 : 300
                easing.type: Easing.OutCubic
            }

            Item {
                id: segment
                readonly property real side: ctl.sidePadding(flick.width)
                x: segment.side
                y: 16
                width: flick.width - 2 * segment.side
                height: flick.contentHeight - 32

                // One part of the free height above the content, two below, then the terms.
                readonly property real free: Math.max(0, segment.height - content.implicitHeight - terms.implicitHeight)

                Column {
                    id: content
                    objectName: "authColumn"
                    width: parent.width
                    y: segment.free / 3

                    Text {
                        width: parent.width
                        text: LocaleScope.texts.appTitle
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: AppThemeContext.textTheme.headlineMedium.color
                        font: AppThemeContext.textTheme.headlineMedium.font
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Item {
                        width: 1
                        height: 6
                    }
                    Text {
                        width: parent.width
                        text: LocaleScope.texts.authTagline
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        color: AppThemeContext.textMuted.bodyMedium.color
                        font: AppThemeContext.textMuted.bodyMedium.font
                    }

                    AuthUnfold {
                        objectName: "authInviteNote"
                        width: parent.width
                        topPadding: 16
                        content: ctl.inviteWaiting ? inviteNote : null
                    }

                    Item {
                        width: 1
                        height: 48
                    }

                    AuthUnfold {
                        id: bannerSlot
                        objectName: "authBannerSlot"
                        width: parent.width
                        bottomPadding: 16
                        content: ctl.failureText !== "" ? banner : null
                        unfoldKey: ctl.failureText
                    }

                    AuthBrandLight {
                        width: parent.width
                        active: ctl.googleLit
                        colors: ["#4285F4", "#EA4335", "#FBBC05", "#34A853"]
                        reacts: !ctl.busy
                        opacity: ctl.googleOpacity
                        Behavior on opacity  {
                            NumberAnimation {
                                duration: Motion.reduced ? 0 : 200
                                easing.type: Easing.OutCubic
                            }
                        }

                        GoogleAuthButton {
                            id: googleDoor
                            width: parent.width
                            pressAction: ctl.busy ? null : function () {
                                screen.keyboardDoor = googleDoor.activeFocus ? googleDoor : null;
                                ctl.openDoor(AuthScreenController.Google);
                            }
                        }
                    }

                    Item {
                        width: 1
                        height: 12
                    }

                    AuthBrandLight {
                        width: parent.width
                        active: ctl.appleLit
                        colors: [AppThemeContext.colors.onSurface]
                        reacts: !ctl.busy
                        opacity: ctl.appleOpacity
                        Behavior on opacity  {
                            NumberAnimation {
                                duration: Motion.reduced ? 0 : 200
                                easing.type: Easing.OutCubic
                            }
                        }

                        AppleAuthButton {
                            id: appleDoor
                            width: parent.width
                            pressAction: ctl.busy ? null : function () {
                                screen.keyboardDoor = appleDoor.activeFocus ? appleDoor : null;
                                ctl.openDoor(AuthScreenController.Apple);
                            }
                        }
                    }

                    AuthUnfold {
                        objectName: "authBrowserWait"
                        width: parent.width
                        topPadding: 16
                        content: ctl.awaitingBrowser ? browserWait : null
                    }

                    Item {
                        width: 1
                        height: 24
                    }

                    Row {
                        objectName: "authOrDivider"
                        width: parent.width
                        // The label's implicit width holds its padding.
                        readonly property real line: (width - or.implicitWidth) / 2

                        Hairline {
                            width: parent.line
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            id: or
                            leftPadding: 16
                            rightPadding: 16
                            text: LocaleScope.texts.authOrDivider
                            textFormat: Text.PlainText
                            color: AppThemeContext.textMuted.labelMedium.color
                            font: AppThemeContext.textMuted.labelMedium.font
                        }
                        Hairline {
                            width: parent.line
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }

                    Item {
                        width: 1
                        height: 16
                    }

                    StateCrossfade {
                        id: emailPart
                        width: parent.width
                        sizeDuration: 300
                        opacity: ctl.emailOpacity
                        content: ctl.emailOpen ? emailForm : emailButton
                        // Follows the content, so the key never runs ahead of it.
                        stateKey: emailPart.content
                        Behavior on opacity  {
                            NumberAnimation {
                                duration: Motion.reduced ? 0 : 200
                                easing.type: Easing.OutCubic
                            }
                        }
                    }
                }

                Text {
                    id: terms
                    objectName: "authTerms"
                    // Balanced lines, narrowed to the fewest the sentence takes, so no word is
                    // left alone on the last one; a link's name keeps its words together.
                    // Measured in bold, so the keyboard's bold link never pushes a word to another line.
                    readonly property var fit: TextFit.fit(terms.sentence, Qt.font({
                                "family": terms.font.family,
                                "pixelSize": terms.font.pixelSize,
                                "letterSpacing": terms.font.letterSpacing,
                                "weight": Font.Bold
                            }), parent.width, 4, terms.font.pixelSize, terms.font.pixelSize)
                    width: Math.min(parent.width, terms.fit.width + 1)
                    x: (parent.width - terms.width) / 2
                    y: segment.height - terms.implicitHeight
                    // 0 none, 1 the terms, 2 the privacy policy: the link the keyboard is on.
                    property int focusedLink: 0
                    readonly property color linkShade: AppThemeContext.textTheme.labelMedium.color
                    readonly property int termsStart: LocaleScope.texts.authTermsPrefix.length
                    readonly property int privacyStart: termsStart + LocaleScope.texts.authTermsOfService.length + LocaleScope.texts.authTermsAnd.length
                    function escaped(text) {
                        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
                    }
                    function unbroken(label) {
                        return label.replace(/ /g, "\u00a0");
                    }
                    function anchorOf(name, index, label) {
                        // Links are always underlined: the keyboard's link is bold as well.
                        const shown = terms.escaped(terms.unbroken(label)).replace(/\u00a0/g, "&nbsp;");
                        const mark = terms.focusedLink === index ? "<b>" + shown + "</b>" : shown;
                        return "<a href=\"" + name + "\">" + mark + "</a>";
                    }
                    // The place of the link whose text runs from start for length characters; a
                    // link broken over two lines keeps to its first, clear of the other link.
                    function linkRect(start, length) {
                        const first = layout.positionToRectangle(start);
                        const last = layout.positionToRectangle(start + length);
                        const right = last.y === first.y ? last.x : layout.width;
                        return Qt.rect(first.x, first.y, Math.max(0, right - first.x), first.height);
                    }
                    text: terms.escaped(LocaleScope.texts.authTermsPrefix) + terms.anchorOf("terms", 1, LocaleScope.texts.authTermsOfService) + terms.escaped(LocaleScope.texts.authTermsAnd) + terms.anchorOf("privacy", 2, LocaleScope.texts.authPrivacyPolicy)
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    linkColor: terms.linkShade
                    color: AppThemeContext.textMuted.labelMedium.color
                    font: AppThemeContext.textMuted.labelMedium.font
                    onLinkActivated: link => link === "terms" ? ctl.openTerms() : ctl.openPrivacy()
                    readonly property string sentence: LocaleScope.texts.authTermsPrefix + terms.unbroken(LocaleScope.texts.authTermsOfService) + LocaleScope.texts.authTermsAnd + terms.unbroken(LocaleScope.texts.authPrivacyPolicy)
                    // Read through its links, each with the whole sentence.
                    Accessible.ignored: true

                    HoverHandler {
                        cursorShape: terms.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                    }

                    // The same sentence laid out where its characters' places can be read.
                    TextEdit {
                        id: layout
                        visible: false
                        width: terms.width
                        text: terms.text
                        textFormat: TextEdit.RichText
                        wrapMode: TextEdit.Wrap
                        horizontalAlignment: terms.horizontalAlignment
                        font: terms.font
                        readOnly: true
                        activeFocusOnTab: false
                        Accessible.ignored: true
                    }

                    // Each link a focus stop of its own over its words, so the ring shows which.
                    Repeater {
                        model: [{
                                "id": "terms",
                                "start": terms.termsStart,
                                "label": LocaleScope.texts.authTermsOfService
                            }, {
                                "id": "privacy",
                                "start": terms.privacyStart,
                                "label": LocaleScope.texts.authPrivacyPolicy
                            }]

                        Item {
                            id: link
                            required property var modelData
                            required property int index
                            objectName: link.modelData.id + "Link"
                            // Read once the laid-out copy holds the words of this language
                            // (after a switch it may still hold the last one's).
                            readonly property rect place: layout.width > 0 && layout.contentWidth > 0 && layout.length >= link.modelData.start + link.modelData.label.length ? terms.linkRect(link.modelData.start, link.modelData.label.length) : Qt.rect(0, 0, 0, 0)
                            x: link.place.x
                            y: link.place.y
                            width: link.place.width
                            height: link.place.height
                            activeFocusOnTab: true
                            onActiveFocusChanged: {
                                if (link.activeFocus)
                                    terms.focusedLink = link.index + 1;
                                else if (terms.focusedLink === link.index + 1)
                                    terms.focusedLink = 0;
                            }
                            function open() {
                                link.modelData.id === "privacy" ? ctl.openPrivacy() : ctl.openTerms();
                            }
                            Keys.onReturnPressed: link.open()
                            Keys.onSpacePressed: link.open()
                            // The link role offers the press action.
                            function accessiblePressAction() {
                                link.open();
                            }
                            Accessible.role: Accessible.Link
                            Accessible.name: link.modelData.label
                            Accessible.description: terms.sentence

                            HalcyFocusRing {
                                objectName: "focusRing"
                                visible: link.activeFocus && HalcyFocusHighlight.keyboard
                                x: -5
                                y: -3
                                width: link.width + 10
                                height: link.height + 6
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: inviteNote

        Text {
            text: LocaleScope.texts.authInviteWaiting
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: AppThemeContext.textMuted.bodySmall.color
            font: AppThemeContext.textMuted.bodySmall.font
        }
    }

    Component {
        id: banner

        AuthErrorBanner {
            objectName: "authErrorBanner"
            support: ctl.supportShown
            linkOffered: ctl.linkOffered
            copyLink: () => ctl.copyLinkInstead()
        }
    }

    Component {
        id: browserWait

        Column {
            spacing: 8

            // The words stand on the page's own ground: under them burns the light of the door
            // that waits, which is as bright as the theme's text for Apple.
            Item {
                width: parent.width
                height: waitText.implicitHeight + 8

                Rectangle {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, waitText.contentWidth + 16)
                    height: parent.height
                    radius: 8
                    color: AppThemeContext.colors.surface
                }
                Text {
                    id: waitText
                    objectName: "authBrowserWaitText"
                    y: 4
                    width: parent.width
                    text: LocaleScope.texts.authBrowserWait
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: AppThemeContext.textMuted.bodySmall.color
                    font: AppThemeContext.textMuted.bodySmall.font
                    // Read out as it unfolds: the page now waits for the browser.
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8

                // Never disabled: the way out of a browser that never comes back.
                KitButton {
                    objectName: "authCancelBrowser"
                    variant: "ghost"
                    accessibleName: LocaleScope.texts.commonCancel
                    action: function () {
                        ctl.cancelDoor();
                        if (screen.keyboardDoor)
                            screen.keyboardDoor.forceActiveFocus(Qt.TabFocusReason);
                    }
                    // The door the keyboard pressed went busy: its way out takes the keyboard.
                    Component.onCompleted: if (screen.keyboardDoor)
                        forceActiveFocus(Qt.TabFocusReason)

                    Text {
                        text: LocaleScope.texts.commonCancel
                        textFormat: Text.PlainText
                        color: AppThemeContext.colors.onSurface
                        font: AppThemeContext.textTheme.labelLarge.font
                    }
                }

                // For a browser that did not come up: the page can be opened by hand.
                KitButton {
                    objectName: "authCopyBrowserLink"
                    variant: "ghost"
                    accessibleName: LocaleScope.texts.commonCopyLink
                    action: function () {
                        const link = ctl.browserLink();
                        if (link !== "")
                            Clipboard.setText(link);
                    }

                    Text {
                        text: LocaleScope.texts.commonCopyLink
                        textFormat: Text.PlainText
                        color: AppThemeContext.colors.onSurface
                        font: AppThemeContext.textTheme.labelLarge.font
                    }
                }
            }
        }
    }

    Component {
        id: emailButton

        KitButton {
            objectName: "authEmailDoor"
            variant: "outline"
            accessibleName: LocaleScope.texts.authSignInWithEmail
            action: ctl.busy ? null : function () {
                ctl.openEmail();
            }

            IconGlyph {
                name: "mail_outline"
                size: 18
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: LocaleScope.texts.authSignInWithEmail
                textFormat: Text.PlainText
                color: AppThemeContext.colors.onSurface
                font: AppThemeContext.textTheme.labelLarge.font
            }
        }
    }

    Component {
        id: emailForm

        AuthEmailForm {
            objectName: "authEmailForm"
            screen: ctl
            active: ctl.emailLit
            busy: ctl.busy
            initialRegistering: ctl.inviteWaiting
        }
    }
}
