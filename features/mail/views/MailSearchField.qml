import QtQuick
import Lyrette.Core

// The search line of the mail list: what is typed becomes the mail query at once. Its trailing
// button clears the query while there is one and invites a friend otherwise. Escape empties the
// text (the focus stays), a second Escape lets go of the focus, Enter only lets go.
SearchPill {
    id: pill

    // The page's MailScreenState.
    property var screen: null
    // Opens the invites sheet.
    property var invite: null
    readonly property bool hasQuery: pill.screen !== null && pill.screen.query !== ""

    // The caret goes to the end of what was typed, where the next key adds to it.
    function focusField() {
        pill.focusEditor(Qt.OtherFocusReason);
        if (pill.field && pill.field.input)
            pill.field.input.cursorPosition = pill.field.input.length;
    }
    function clearText() {
        pill.text = "";
        if (pill.screen)
            pill.screen.search("");
    }

    objectName: "mailSearchField"
    // Most visits never search: the text editor is made on the first focus or click.
    editorOnDemand: true
    placeholder: LocaleScope.texts.mailSearchHint
    command: "search"
    changed: function (text) {
        if (pill.screen)
            pill.screen.search(text);
    }
    trailing: trailingGlyph

    Component.onCompleted: if (pill.screen)
        pill.text = pill.screen.query
    onActiveFocusChanged: if (activeFocus && pill.screen)
        pill.screen.prepareSearch()
    Keys.onPressed: event => {
        if (!pill.screen)
            return;
        const action = pill.screen.searchKey(event.key, pill.text !== "", event.isAutoRepeat);
        if (action === 1)
            pill.clearText();
        else if (action === 2)
            pill.releaseFocus();
        event.accepted = action !== 0;
    }

    // A query changed elsewhere (the search-empty block's action) reaches the text.
    Connections {
        target: pill.screen
        function onChanged() {
            if (pill.text !== pill.screen.query)
                pill.text = pill.screen.query;
        }
    }

    // One button that turns from invite to clear and back: a keystroke that starts or empties
    // the query would otherwise build a new button in its frame.
    Component {
        id: trailingGlyph
        SearchPillGlyph {
            objectName: pill.hasQuery ? "clear" : "invite"
            glyph: pill.hasQuery ? "close" : "person_add"
            label: pill.hasQuery ? LocaleScope.texts.searchClear : LocaleScope.texts.mailInviteAction
            accessibleLabel: pill.hasQuery ? LocaleScope.texts.searchClearQuery(pill.screen.query) : LocaleScope.texts.mailInviteAction
            action: function () {
                if (pill.hasQuery)
                    pill.clearText();
                else if (typeof pill.invite === "function")
                    pill.invite();
            }
        }
    }
}
