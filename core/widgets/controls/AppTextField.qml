import QtQuick
import Halcy
import Lyrette.Core

// The app's one text field: an optional label above, the input with its hint, a clear
// affordance when `clearable` says so, and a description or an error below. With `password`
// the text is hidden and submitting moves on to the next field unless an action is given.
// A secondary click opens our own paste menu.
FocusScope {
    id: field

    property bool password: false
    property string text
    // More than one line (0: no limit) makes a wrapping field that grows from minimumLines up to
    // maximumLines and then scrolls; Enter starts a new line there.
    property int minimumLines: 1
    property int maximumLines: 1
    property string label
    property string hint
    property string description
    property string error
    property int maximumLength: 32767
    property var clearable: null
    // What the clear affordance is called (a search field says it clears the search).
    property string clearLabel: LocaleScope.texts.commonClear
    // Called with the text on submit; in password mode without one, focus moves on.
    property var submitted: null
    property string autofillHint: field.password ? "password" : ""
    readonly property bool multiline: !field.password && field.maximumLines !== 1
    // The editor in use: the one-line input or the wrapping one.
    readonly property Item input: field.multiline ? lines : single
    // Chrome-less: no border, no fill, no side padding.
    property bool bare: false
    // The inline style: bare, 12 px above and below, the owner's height (no least height), and
    // the given text and hint styles (text styles of the theme; null keeps the defaults).
    property bool inlineStyle: false
    property var textStyle: null
    property var hintStyle: null
    readonly property bool plain: field.bare || field.inlineStyle
    readonly property font textFont: field.textStyle ? field.textStyle.font : AppThemeContext.textTheme.bodyMedium.font
    readonly property color textColor: field.textStyle ? field.textStyle.color : AppThemeContext.colors.onSurface
    readonly property font hintFont: field.hintStyle ? field.hintStyle.font : AppThemeContext.textTheme.bodyMedium.font
    readonly property color hintColor: field.hintStyle ? field.hintStyle.color : AppThemeContext.textTertiary.bodyMedium.color

    signal textEdited(string text)

    // The field as a screen reader meets it: on the editor itself, the one that takes the focus.
    // Qt blanks the name of a password editor, so a password field is also a group carrying it.
    // The name where the field shows no label (a question above says what it asks).
    property string spokenLabel: ""
    readonly property string accessibleName: field.spokenLabel !== "" ? field.spokenLabel : field.label !== "" ? field.label : field.hint
    // Read with the editor but not shown under it (a failure the page shows elsewhere).
    property string spokenDescription: ""
    readonly property string accessibleDescription: field.error !== "" ? field.error : field.spokenDescription !== "" ? field.spokenDescription : field.description
    // What the password editor says in place of its name (its error wins).
    readonly property string passwordDescription: field.error !== "" ? field.error : field.accessibleName

    implicitWidth: 240
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true
    // Typing goes where the focus is: focus given to the field (its editor was unfocused
    // before) lands in the editor, with the caret.
    onActiveFocusChanged: if (field.activeFocus && field.Window.activeFocusItem === field)
        field.input.forceActiveFocus(Qt.OtherFocusReason)
    // The editor changes with the number of lines (a composer's note after its track): the
    // focus moves with it.
    onInputChanged: if (field.activeFocus && !field.input.activeFocus)
        field.input.forceActiveFocus(Qt.OtherFocusReason)

    Accessible.role: Accessible.Grouping
    Accessible.name: field.accessibleName
    Accessible.ignored: !field.password

    // How the hint fits the editor's width: on one line at its size, else a little smaller; a
    // wrapping field's hint then takes up to its lines before it shrinks further.
    function hintFit(width, maxLines) {
        return TextFit.fit(field.hint, field.hintFont, width, maxLines, field.hintFont.pixelSize, AppThemeContext.textTheme.labelSmall.font.pixelSize);
    }

    // Pastes the clipboard's text over the selection. The wrapping editor is handed only what
    // still fits: it would lay out all of a long text before anything could cut it.
    function paste() {
        if (!field.multiline) {
            single.paste();
            return;
        }
        const start = lines.selectionStart;
        const room = field.maximumLength - lines.length + (lines.selectionEnd - start);
        const text = Clipboard.textUpTo(room);
        if (text === "")
            return;
        lines.remove(start, lines.selectionEnd);
        lines.insert(start, text);
    }

    function submit() {
        if (typeof field.submitted === "function")
            field.submitted(field.input.text);
        else if (field.password) {
            const next = field.nextItemInFocusChain(true);
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason);
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 6

        Text {
            visible: field.label !== ""
            text: field.label
            textFormat: Text.PlainText
            color: field.error !== "" ? AppThemeContext.colors.error : AppThemeContext.textMuted.labelLarge.color
            font: AppThemeContext.textMuted.labelLarge.font
        }

        Rectangle {
            width: parent.width
            readonly property real contentHeight: field.multiline ? scroller.height : single.implicitHeight
            height: field.inlineStyle ? contentHeight + 24 : Math.max(AppThemeContext.tapZone - 8, contentHeight + 16)
            radius: 8
            color: field.plain ? "transparent" : AppThemeContext.colors.surfaceContainerLowest
            border.width: field.plain ? 0 : 1
            // The caret's field shows, however the focus came: in the one focus colour.
            border.color: field.error !== "" ? AppThemeContext.colors.error : field.input.activeFocus ? HalcyFocusHighlight.color : AppThemeContext.colors.outlineVariant

            TextInput {
                id: single
                objectName: field.multiline ? "" : "input"
                visible: !field.multiline
                text: field.text
                onTextChanged: if (field.text !== single.text)
                    field.text = single.text
                anchors.left: parent.left
                anchors.right: clear.visible ? clear.left : parent.right
                anchors.margins: field.plain ? 0 : 12
                anchors.verticalCenter: parent.verticalCenter
                focus: !field.multiline
                clip: true
                echoMode: field.password ? TextInput.Password : TextInput.Normal
                maximumLength: field.maximumLength
                color: field.textColor
                selectionColor: AppThemeContext.wash(AppThemeContext.colors.primary, AppThemeContext.colors.surface)
                selectedTextColor: AppThemeContext.colors.onSurface
                font: field.textFont
                selectByMouse: true
                // The paste menu takes the focus: the selection it pastes over stays.
                persistentSelection: true
                onAccepted: field.submit()
                onTextEdited: field.textEdited(single.text)
                Accessible.role: Accessible.EditableText
                Accessible.name: field.accessibleName
                Accessible.description: field.password ? field.passwordDescription : field.accessibleDescription
                Accessible.passwordEdit: field.password && SecretEntry.masked
                Accessible.ignored: field.multiline

                // A long translation of the hint shrinks to the field's width before it is cut.
                Text {
                    id: singleHint
                    objectName: field.multiline ? "" : "hint"
                    readonly property var fit: field.hintFit(single.width, 1)
                    visible: field.input.text === "" && field.hint !== ""
                    width: single.width
                    anchors.verticalCenter: parent.verticalCenter
                    text: field.hint
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: field.hintColor
                    font: singleHint.fit.font
                }
            }

            Flickable {
                id: scroller
                readonly property real lineHeight: lines.font.pixelSize > 0 ? lines.contentHeight / Math.max(1, lines.lineCount) : 20
                // An empty field is as tall as its hint's lines.
                readonly property real shownHeight: linesHint.visible ? Math.max(lines.contentHeight, linesHint.height) : lines.contentHeight
                visible: field.multiline
                anchors.left: parent.left
                anchors.right: clear.visible ? clear.left : parent.right
                anchors.margins: field.plain ? 0 : 12
                anchors.verticalCenter: parent.verticalCenter
                height: Math.max(field.minimumLines * scroller.lineHeight, field.maximumLines > 0 ? Math.min(scroller.shownHeight, field.maximumLines * scroller.lineHeight) : scroller.shownHeight)
                contentWidth: width
                contentHeight: scroller.shownHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height

                TextEdit {
                    id: lines
                    objectName: field.multiline ? "input" : ""
                    width: scroller.width
                    focus: field.multiline
                    // Cut before it reaches the editor, which lays out whatever it is given.
                    text: Clipboard.prefixOf(field.text, field.maximumLength)
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    color: field.textColor
                    selectionColor: AppThemeContext.wash(AppThemeContext.colors.primary, AppThemeContext.colors.surface)
                    selectedTextColor: AppThemeContext.colors.onSurface
                    font: field.textFont
                    selectByMouse: true
                    persistentSelection: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: field.accessibleName
                    Accessible.description: field.accessibleDescription
                    Accessible.multiLine: true
                    Accessible.ignored: !field.multiline
                    Keys.onPressed: event => {
                        if (event.matches(StandardKey.Paste)) {
                            field.paste();
                            event.accepted = true;
                        }
                    }
                    onTextChanged: {
                        if (lines.length > field.maximumLength)
                            lines.remove(field.maximumLength, lines.length);
                        if (field.text !== lines.text) {
                            field.text = lines.text;
                            field.textEdited(lines.text);
                        }
                    }
                    // The caret stays in view as the text scrolls.
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y < scroller.contentY)
                            scroller.contentY = cursorRectangle.y;
                        else if (cursorRectangle.y + cursorRectangle.height > scroller.contentY + scroller.height)
                            scroller.contentY = cursorRectangle.y + cursorRectangle.height - scroller.height;
                    }

                    // The hint wraps within the field's lines, balanced, before it shrinks.
                    Text {
                        id: linesHint
                        objectName: field.multiline ? "hint" : ""
                        readonly property var fit: field.hintFit(lines.width, field.maximumLines > 0 ? field.maximumLines : 4)
                        visible: lines.text === "" && field.hint !== ""
                        width: Math.min(lines.width, linesHint.fit.width + 1)
                        text: field.hint
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        elide: Text.ElideRight
                        maximumLineCount: linesHint.fit.lines
                        color: field.hintColor
                        font: linesHint.fit.font
                    }
                }
            }

            // Built only while the field offers it: most fields never do.
            Loader {
                id: clear
                active: typeof field.clearable === "function" && field.clearable(field.input.text)
                visible: active
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: GlyphButton {
                    objectName: "clear"
                    variant: "ghost"
                    icon: "close"
                    iconSize: 16
                    tooltip: field.clearLabel
                    action: function () {
                        field.input.clear();
                        field.textEdited("");
                    }
                }
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: {
                    menu.active = true;
                    menu.item.open(field);
                }
            }
        }

        Text {
            objectName: "fieldNote"
            visible: field.error !== "" || field.description !== ""
            width: parent.width
            // An error is announced as it appears; a description is read with the editor.
            Accessible.role: field.error !== "" ? Accessible.AlertMessage : Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: field.error === ""
            wrapMode: Text.Wrap
            text: field.error !== "" ? field.error : field.description
            textFormat: Text.PlainText
            color: field.error !== "" ? AppThemeContext.textDestructive.labelMedium.color : AppThemeContext.textMuted.labelMedium.color
            font: AppThemeContext.textMuted.labelMedium.font
        }
    }

    // Built on the first secondary click.
    Loader {
        id: menu
        active: false
        sourceComponent: FieldMenu {
        }
    }
}
