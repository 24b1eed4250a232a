/*
 * Composes the help as one string with CR LF line ends and hands it out as a view.
 * setPaintToolsHelp() stores a list of tools; helpText() compares it with the list its last text
 * was made from and rebuilds only when they differ. A rebuild runs composed(), which puts the list
 * into the marked paragraph of kHelp and has wrapped() break it into lines, and then withCrLf().
 * The list and the finished text live in function-local statics, so the list has to be set before
 * the help window takes its copy of the text.
 */
#include "ui/help_text.h"

#include <optional>
#include <string>

namespace vextil::ui {

namespace {

// Written with plain line ends and tabs for indenting; helpText() gives it CR LF line ends. The
// paragraph marked @WRAP@ is one line, broken when the list of tools is put in at @TOOLS@.
// Plain ASCII, so it reads the same in Windows-1252.
constexpr const char* kHelp = R"HELP(	+----------------------------------------------------------+
	|                                                          |
	|      V   E   X   T   I   L   3   2                       |
	|      ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~                    |
	|      The IRC text-art editor and viewer                  |
	|                                                          |
	|      Vextil-Edit  *  Vextil-Pelura  *  Trawlen           |
	|                                                          |
	+----------------------------------------------------------+


CONTENTS

	I.	USING THE EDITOR
	II.	SETTINGS
	III.	OTHER FEATURES
	IV.	USING THE VIEWER
	V.	THE ART WINDOW

	The introduction follows right below. Tips on editing in the
	viewer close section IV.


INTRODUCTION

	IRC text art is plain text: pictures and banners drawn with
	letters, squares and extended characters, coloured and
	formatted with the control codes that IRC clients understand.
	A text like that is played into a channel line by line.

	Ordinary word processors are no help here. They cannot type
	the IRC control codes (colour, bold, underline, reverse and
	plain) and they make the extended characters hard to reach.
	Vextil32 exists for exactly that: it puts the codes and the
	characters into your text with a click, shows you how the
	result will look in a colour-capable IRC client, and saves it
	as a plain text file that your IRC client or script can play.

	The IRC codes, for reference:

		Colour		byte 3, then the text colour number and,
				optionally, a comma and a background number
		Bold		byte 2
		Underline	byte 31
		Reverse		byte 22
		Plain		byte 15

	The sixteen colour numbers:

		0 white		4 red		8 yellow	12 blue
		1 black		5 brown		9 light green	13 pink
		2 navy		6 purple	10 teal		14 grey
		3 green		7 orange	11 light cyan	15 light grey

	The program has these windows:

		Vextil-Edit	the editor, the main window
		Vextil-Pelura	the viewer (the "Pelura" button)
		Vextil-Settings	your nicks and a sample channel
		Trawlen		find and replace (Find/Replace menu)
		Vextil-Help	this window (the "HELP?" button)


I. USING THE EDITOR

I.1  Installing

	Vextil32 is a single program, vextil32. Build it with CMake,
	or run ./run.sh in the source folder, which builds the
	program and starts it. "cmake --install" copies the program
	into the bin folder of the install prefix and adds Vextil32
	to your desktop's menu. Nothing else needs to be set up.

I.2  Running

	Start vextil32. A small splash picture shows for a moment
	while the settings are read, then the editor opens.

	The settings live in one small file, vextil.ini, in your
	configuration folder:

		$XDG_CONFIG_HOME/vextil.ini
		or ~/.config/vextil.ini when XDG_CONFIG_HOME is not set

	It is created at the first run and written again each time
	you close the editor window. Leave it alone: Vextil32 keeps
	it up to date by itself, and a damaged file is silently
	replaced by the defaults at the next start.

I.3  Operation

	The big white box is your document. It uses a fixed-pitch
	font, the program's stand-in for the classic "Fixedsys", so
	that every character takes one column and the columns of
	your art line up. The control codes show in the box as small
	symbols: the colour code as a heart, bold as a smiling face,
	plain as a little sun, reverse as a bar and underline as a
	triangle pointing down.

	NEW empties the box and names the document "Untitled" in the
	title bar; OPEN loads a text file; SAVE writes the text to a
	file. With unsaved text, NEW, OPEN, File > Recent and a file
	dropped on the box first ask whether to save it; Cancel
	leaves everything as it was. The file dialog offers All Files, Text Files
	(*.txt, the default) and Batch Files (*.bat). When a file
	cannot be opened, for whatever reason, you are told
	"Vextil-Edit has about a 32KB file size limit!".

	To colour text:

	1.	Choose a background colour FIRST: click one of the
		sixteen boxes in the "Background Color" row. The
		"Background Color" frame takes that colour so you can
		see what is pending. Nothing is inserted yet.
	2.	Then click a box in the "Text Color" row. Both codes
		are inserted at once: the colour code, the text colour
		number and, after a comma, the background number.
	3.	The background stays chosen for every further text
		colour you click, until you pick another background or
		press RESET, which clears it (the frame turns white).
		A text colour clicked with no background pending
		inserts the text colour alone.

	Example: click the navy box (2) in the "Background Color"
	row, then the yellow box (8) in the "Text Color" row, and
	type Hello. The line now holds the colour code, 8,2 and
	Hello: yellow text on navy in an IRC channel.

	Every code goes in at the caret, or in front of the
	selected text when you have selected some. No closing code
	is added after a selection: a colour or a format lasts until
	the next code or the end of the line.

	The format boxes:

		B	bold on or off
		U	underline on or off
		R	reverse on or off (text and background swapped)
		P	plain: ends every colour and format

	SAVE asks for a file name the first time; after that it
	writes the document's own file at once (Ctrl+S does the
	same), and the title bar names the file. File > Save As...
	(Ctrl+Shift+S) always asks for a name. Only another file that
	already exists brings "Overwrite existing file?"; No asks
	for another name. Every save adds one line break (CR LF) at
	the end of the file.

	Closing the editor window asks "Do you want to save the
	current file?". Yes saves, No does not, Cancel keeps the
	editor open. File > Exit ends the program at once, without
	that question and without storing the settings.

	Cut, copy and paste have no menu commands. Use the box's
	right-click menu (Undo, Cut, Copy, Paste, Delete, Select
	All) or the usual keys. Text you copy takes its control codes
	along, so it can be pasted straight into an IRC client.

	Keys: Ctrl+N New, Ctrl+O Open, Ctrl+S Save, Ctrl+Shift+S
	Save As, Ctrl+Q close (with the question above), Ctrl+F
	Find/Replace, F1 this help; Ctrl+K colour code, Ctrl+B bold,
	Ctrl+U underline, Ctrl+R reverse, Ctrl+P plain. Alt and an
	underlined letter opens a menu; every item has its own
	letter (characters are numbered). File > Recent opens one of
	the last eight files; a file dropped on the document opens.
	Return and Escape close this help.

	A file of UTF-8 characters opens as UTF-8, one with LF line
	ends as LF; the caption then says [UTF-8] or [LF]. File >
	Line Ends and File > Encoding convert a document, and
	Characters > Blocks (UTF-8 only) has the block characters.

	Unsaved text is kept in a recovery copy. After a crash, or
	after File > Exit, the next start offers to recover it.

	The "Top Most Window" box keeps the editor above all other
	windows; Options > Display changes the background of the
	windows (Blue, Green, Gray, Normal). Both are remembered in
	the settings file.

	Widen the editor window and a little face button appears at
	the top right. Click it and it winks; that is all it does.


II. SETTINGS

	Options > Settings opens the "Vextil-Settings" window with
	three names:

		Your Nick	your own nick
		%AZ Nick	the nick of another chatter
		Channel Name	a sample channel, "#Vextilers" at first

	OK checks that each name is 1 to 12 characters long and
	centres it in 12 characters with spaces, so that every name
	takes the same width in your art. Cancel leaves the window
	without changing anything, Reset brings back the names in
	use, and Clr All empties the three boxes. Clicking another
	Vextil32 window closes the settings window unsaved. While
	it is open it stays above the other windows.

	The names are kept in the settings file (stored when you
	close the editor) and the viewer uses them for its nick and
	channel variables: wherever your text holds %mz or %me the
	viewer shows Your Nick, %az shows the %AZ Nick, %cz shows the
	Channel Name and %nn shows the sample nick <vextily>. %z or
	%c followed by a digit turns its whole coloured segment into
	one letter of the %AZ Nick between two spaces: " %z3 " (a
	space, %z3, a space) shows its third letter. The text itself
	keeps the variables; your IRC script fills them in when it
	plays the text.


III. OTHER FEATURES

	The Characters menu holds what a keyboard does not reach
	easily: Squares (runs of 1, 2, 3, 5, 10 or 20 solid squares,
	the building block of text art), Lace (ready-made lace
	borders) and five Sets of extended characters: accented
	letters, currency signs, the copyright sign, superscripts
	and more. In "Set  [16-30]" the item shown as & inserts an
	underscore (_).

	The Variables menu inserts the variables an IRC script
	replaces when it plays a text: %az, %z, %nn and %c with
	their numbered forms, %dir, %mz, %me, %picture and a submenu
	of $ identifiers ($$, $+, $1, $$1, $time, $dir, $me, $nick,
	$file, $$?=).

	The Commands menu inserts IRC commands and mode flags:
	/say, /me, /sound, /notice, /onotice, /msg, /mode, /set, +v
	and +o. A text is usually played with /say or /me in front
	of each line, so put one at the start of every line.

	Menu items insert at the caret, or in front of the selection,
	just like the colour boxes.

	Find/Replace, on the menu bar itself, opens "Trawlen":

		Find		finds the first occurrence from the top
		Find Next	finds the next one after the selection
		Replace		replaces the occurrence at the selection
		Replace All	replaces every occurrence in one go

	The search is case-sensitive and does not wrap around: at the
	end you are told "All text has been searched." Replace All
	beeps and says "Vextil has finished replacing text." when it
	is done.


IV. USING THE VIEWER

	The "Pelura" button opens Vextil-Pelura, the viewer. It
	copies your whole document into its line box at the top;
	the grid below stays empty until you ask for a view. The
	grid shows each line the way a colour-capable IRC client
	would: one cell per character, in the line's colours.

		IRC View	paints the lines of the line box
		Revert		takes the editor's text again
		Refresh		empties the grid, then paints anew
		Modify File	copies the line box into the editor
		Grid		shows lines around every cell (the
				setting is remembered)
		Drag		paints everything white on black, the
				way IRC "drag" shows it (next paint)

	The view holds at most 40 lines of 100 columns. A longer text
	is refused with "This Vextil32 version has a 100X40 char/line
	maximum!". A line that runs past column 100 is cut there
	with the message "Redundant data, or unrecognizable color
	format!".

	Only coloured text is painted: whatever stands in front of
	the first colour code of a line, and a line without any
	colour code, stays blank. Start each line with a colour.

	The viewer shows no bold or underline. The bold, underline,
	reverse and plain codes each take one plain cell; only the
	colours are shown. The viewer has a palette of its own, so
	its colours differ a little from the boxes of the editor.

	Edits in the line box reach your document only through
	Modify File, which replaces the editor's whole text with the
	line box (the button's tooltip says "appends", but it
	replaces). Revert throws your viewer edits away, and so does
	pressing "Pelura" again.

IV.1  Tips on editing in the viewer

	-	Keep the editor and the viewer side by side: change a
		colour code in the line box and press Refresh to see
		it at once. Refresh is better than IRC View after you
		shortened the text, as IRC View leaves the cells of
		the longer view in place.
	-	Try out your names: set them in Options > Settings and
		Refresh to see whether the art still lines up with a
		12-character nick in place of %mz.
	-	Happy with the result? Press Modify File, then SAVE in
		the editor. Modify File alone does not save anything.
	-	Changed your mind? Revert brings back the editor's
		text; the grid keeps the old view until you Refresh.
	-	Art too big for the view? Delete all but a part of it
		in the line box and Refresh. Your document is not
		touched until you press Modify File, and Revert brings
		the whole text back.
	-	An empty line box gives "Vextil-Edit Window is empty!".


V. THE ART WINDOW

	Art > Art View (Ctrl+E) opens Vextil-Art: the document as a
	channel member's client shows it, kept in step as you type.
	Its File menu has Open, Save and Save As for the editor's
	document. The gutter marks lines a channel would not take
	as they are: L too long, C an ambiguous colour code, U a
	character clients read wrongly.

	@WRAP@Painting. @TOOLS@ M Mirror mirrors the strokes around the middle column, Shift+M around the middle line too. The Palette beside the cells: left click the foreground, right click the background, X swaps them; the characters below. Ctrl+click (or Alt+click) takes the colours of a cell in any tool. The Text tool types only after a click in a cell, which puts the typing place there; until then, and after Escape or another tool, the letters choose tools. Every stroke is one step of the editor's Undo (Ctrl+Z).

	Exporting. File > Export PNG, Export HTML and Export ANSI
	write the picture for the web or a terminal.

	Playing. Art > Play into Channel opens Vextil-Play: give the
	server, port, TLS, nick and channel, then Play (or Return);
	Escape closes it. It plays every line, or the selected ones,
	with the delay between lines, and shows its progress and a
	log. Server, port, TLS and delay are remembered; the
	password never is.


THANKS

	Thank you for using Vextil32. May your art line up, your
	colours shine and your channel enjoy the show. Have fun!

				-- the Vextil32 team
)HELP";

// Both markers have to stay in kHelp, @TOOLS@ on the line that @WRAP@ opens, since composed()
// counts on finding them. Neither reaches the reader: the first is skipped when the paragraph is
// cut out, the second is replaced by a sentence.
constexpr std::string_view kWrap = "@WRAP@";
constexpr std::string_view kTools = "@TOOLS@";
// Characters on a wrapped line, spaces between words included but not the tab in front. With tab
// stops eight columns apart, as the help window sets them, a full line ends at column 68. Only the
// marked paragraph is broken to this width; the other lines of kHelp stay as typed.
constexpr std::size_t kWidth = 60;

// The list sits in a function-local static, made at the first call, so it is ready whichever code
// asks first. The reference is there to be written through as well: setPaintToolsHelp() assigns to
// it, while toolsSentence() and helpText() read it.
std::string& paintTools() {
    static std::string tools;
    return tools;
}

// The closing full stop is added here, so the list has to come without one: "B Brush, T Text"
// gives "Pick a tool on the tool bar or by its letter: B Brush, T Text."
std::string toolsSentence() {
    // The state before a list is handed in. Without this case the help would read "by its letter:
    // ." with nothing to choose from.
    if (paintTools().empty())
        return "Pick a tool on the tool bar.";
    return "Pick a tool on the tool bar or by its letter: " + paintTools() + ".";
}

// Where the word from `start` ends; a one-letter word (a tool's letter) stays with the next.
std::size_t wordEnd(std::string_view text, std::size_t start) {
    std::size_t end = text.find(' ', start);
    // In "M Mirror mirrors" the first space is at 1, which is start + 1, so the search goes on
    // from 2 and ends at 8: "M Mirror" counts as one word of 8 characters and cannot be split at a
    // line end. The rule looks at length alone, so "a cell" in the running text stays together
    // too. It is applied once, so a pair never grows to three words.
    if (end == start + 1)
        end = text.find(' ', end + 1);
    // No further space means that the word runs to the end of the text. Returning the size instead
    // of npos keeps the subtraction and the step to the next word in wrapped() within range.
    return end == std::string_view::npos ? text.size() : end;
}

// One line of running text, indented with a tab, broken between words into lines of the
// text's width.
std::string wrapped(std::string_view text) {
    std::string out;
    // Characters on the current line so far, without its tab. Zero means that no word stands on
    // the line yet, and the tests below rely on that to tell a line's first word from the others.
    std::size_t length = 0;
    // Words have to be parted by single spaces: a second space would give an empty word, which
    // still adds its separator. An empty text gives an empty string, without even the tab.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = wordEnd(text, start);
        const std::string_view word = text.substr(start, end - start);
        // The word has to fit together with the space before it. At length 55 a word of 4 makes 55
        // + 1 + 4 = 60 and stays, while one of 5 makes 61 and moves to a new line. A word longer
        // than the width is not cut but gets a line of its own, and the test for length > 0 keeps
        // an empty line from appearing before it.
        if (length > 0 && length + 1 + word.size() > kWidth) {
            out += '\n';
            length = 0;
        }
        // This has to come before length is updated, since a zero length is what picks the tab
        // over the space.
        out += length > 0 ? " " : "\t";
        // Adds one for the space unless the word is the first on its line. "Pick a tool" counts 4
        // for "Pick", then 1 + 6 for the pair "a tool", which gives 11.
        length += (length > 0) + word.size();
        out += word;
        // Steps over the space, so the one at a line break is dropped and no line ends in a blank.
        // After the last word, end is the text's size and start passes it, which ends the loop.
        start = end + 1;
    }
    return out;
}

// The text with the list of tools in place and its paragraph broken into lines.
std::string composed() {
    // Each rebuild starts from a fresh copy with both markers in place, so an earlier list never
    // has to be found and taken out again.
    std::string text(kHelp);
    const std::size_t wrap = text.find(kWrap);
    // The paragraph reaches up to the next line feed, which is why it must remain one line in
    // kHelp. The line feed is left in the text and ends the last wrapped line, as wrapped() puts
    // none after it.
    const std::size_t end = text.find('\n', wrap);
    // Cuts out what stands between marker and line feed. In a tab, "@WRAP@Hi" and a line feed,
    // wrap is 1 and end is 9, so 9 - 1 - 6 = 2 characters are taken from position 7: "Hi". The
    // replacement further down then covers 9 - 1 + 1 = 9 characters from position 0, the tab
    // included, because wrapped() writes a tab of its own.
    std::string paragraph = text.substr(wrap + kWrap.size(), end - wrap - kWrap.size());
    // The list goes in before the wrapping, so that it is broken between words like the rest and a
    // list of any length keeps to the width.
    paragraph.replace(paragraph.find(kTools), kTools.size(), toolsSentence());
    // The marker stands after the line's tab.
    text.replace(wrap - 1, end - wrap + 1, wrapped(paragraph));
    return text;
}

// Gives each line feed a CR in front and drops the CRs already there, so LF and CR LF input come
// out alike: "a", LF, "b" and "a", CR, LF, "b" both give "a", CR, LF, "b". It has to run after
// composed(), which looks for line feeds only and writes plain ones between the wrapped lines. A
// CR at the end of the marked paragraph passes through there as part of its last word and goes
// here.
std::string withCrLf(std::string_view text) {
    std::string out;
    // Makes room for the added CRs at a guess of one for every 32 characters, so 3200 characters
    // get 100 to spare. This only saves reallocation; with shorter lines the string grows as
    // needed.
    out.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        // A checkout with CR LF line ends must not give CR CR LF.
        if (c == '\r')
            continue;
        // Only the CR is added here; the line feed itself follows below with the ordinary
        // characters.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

// The view points into the static string, so a rebuild invalidates views given out earlier. Code
// that keeps the text longer needs a copy, such as the one HelpWindow makes by decoding it in its
// constructor.
std::string_view helpText() {
    static std::string text;
    // The list that the present text was made with. It is optional because an empty list is a
    // valid one: without a value it differs even from the empty list, so the first call builds the
    // text in that case too.
    static std::optional<std::string> madeWith;
    if (madeWith != paintTools()) {
        text = withCrLf(composed());
        // Set last, so that if composing throws, the old value remains and the next call tries
        // again.
        madeWith = paintTools();
    }
    return text;
}

// Only stores the list; the text is rebuilt by the next helpText() call that finds it changed, and
// handing in the same list again costs no rebuild. A help window that already exists keeps the
// text it was built with.
void setPaintToolsHelp(std::string tools) {
    paintTools() = std::move(tools);
}

} // namespace vextil::ui
