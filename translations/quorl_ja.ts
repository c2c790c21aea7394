<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>BookList</name>
    <message>
        <source>the book cannot be opened</source>
        <translation>辞書を開けません</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot;: %2</source>
        <translation>「%1」を開けませんでした: %2</translation>
    </message>
    <message>
        <source>no folder is set for it</source>
        <translation>フォルダが設定されていません</translation>
    </message>
    <message>
        <source>the folder %1 does not exist</source>
        <translation>フォルダ %1 がありません</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 はフォルダではありません</translation>
    </message>
    <message>
        <source>%1 holds no EB or EPWING book (no readable CATALOG or CATALOGS file)</source>
        <translation>%1 には EB/EPWING の辞書がありません（読める CATALOG または CATALOGS ファイルがありません）</translation>
    </message>
    <message>
        <source>the book in %1 cannot be read (%2)</source>
        <translation>%1 の辞書を読めません（%2）</translation>
    </message>
    <message numerus="yes">
        <source>the book in %1 has no subbook %2 (it has %n)</source>
        <translation>
            <numerusform>%1 の辞書に副本 %2 はありません（副本は %n 冊です）</numerusform>
        </translation>
    </message>
    <message>
        <source>subbook %1 of the book in %2 cannot be read</source>
        <translation>%2 の辞書の副本 %1 を読めません</translation>
    </message>
    <message>
        <source>No dictionary is set up yet.

Put EB or EPWING books (folders holding a CATALOG or CATALOGS file) into
%1
and choose Dictionary Setup, then Find Dictionaries; or add any folder there.
From a terminal: quorl --scan --add [FOLDER...]</source>
        <translation>まだ辞書が設定されていません。

EB/EPWING の辞書（CATALOG または CATALOGS ファイルのあるフォルダ）を
%1
に置き、「辞書設定」から「辞書を探す」を選んでください。任意のフォルダを追加することもできます。
端末からは: quorl --scan --add [フォルダ...]</translation>
    </message>
</context>
<context>
    <name>BookScan</name>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 はフォルダではありません</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 がありません</translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation>%1 を読めません</translation>
    </message>
    <message>
        <source>%1: the folder is gone</source>
        <translation>%1: フォルダがなくなりました</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Look the words up without a window and print what is found.</source>
        <translation>ウィンドウを開かずに語を検索し、見つかったものを書き出します。</translation>
    </message>
    <message>
        <source>With --lookup: search dictionary group N (0..11; 11 is all dictionaries) instead of the current one.</source>
        <translation>--lookup と共に: 現在の辞書グループの代わりに辞書グループ N（0..11、11 は全辞書）を検索します。</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <source>MODE</source>
        <translation>MODE</translation>
    </message>
    <message>
        <source>With --lookup: print entries as text (default) or as HTML.</source>
        <translation>--lookup と共に: 本文をテキスト（既定）または HTML で書き出します。</translation>
    </message>
    <message>
        <source>text|html</source>
        <translation>text|html</translation>
    </message>
    <message>
        <source>With --lookup: print only the first hit&apos;s entry text.</source>
        <translation>--lookup と共に: 最初の候補の本文だけを書き出します。</translation>
    </message>
    <message>
        <source>With --lookup: print the headings only, no entry text.</source>
        <translation>--lookup と共に: 見出しだけを書き出し、本文は書き出しません。</translation>
    </message>
    <message>
        <source>Words to look up, joined by spaces into one search.</source>
        <translation>検索する語。空白でつないで一度に検索します。</translation>
    </message>
    <message>
        <source>--%1 is an option of --lookup</source>
        <translation>--%1 は --lookup のオプションです</translation>
    </message>
    <message>
        <source>
Qt&apos;s options (see the Qt documentation):
  -platform NAME, -display DISPLAY, -style STYLE, -stylesheet FILE,
  -reverse, -qwindowgeometry GEOMETRY, -qwindowtitle TITLE, -session ID
</source>
        <translation>
Qt のオプション（Qt の文書を参照）:
  -platform NAME, -display DISPLAY, -style STYLE, -stylesheet FILE,
  -reverse, -qwindowgeometry GEOMETRY, -qwindowtitle TITLE, -session ID
</translation>
    </message>
    <message>
        <source>Try &apos;quorl --help&apos; for the options.
</source>
        <translation>オプションは &apos;quorl --help&apos; で確認できます。
</translation>
    </message>
    <message>
        <source>List the dictionaries found in the places (and in each DIR given) without a window.</source>
        <translation>ウィンドウを開かずに、決まった場所（と指定した各 DIR）にある辞書を一覧にします。</translation>
    </message>
    <message>
        <source>With --scan: add the new ones to the settings, in the core group and group 1.</source>
        <translation>--scan と共に: 新しい辞書を設定に加えます（コアグループとグループ 1 に）。</translation>
    </message>
    <message>
        <source>--%1 is an option of --scan</source>
        <translation>--%1 は --scan と共に使うオプションです</translation>
    </message>
    <message>
        <source>Quorl, a viewer for dictionaries in the EPWING and EB formats.

Without --lookup the window opens. Words given to it are looked up there; when a
window is open already, they go to that one (on the channel QPE/Application/quorl,
as with: qcop QPE/Application/quorl &apos;lookup(QString)&apos; WORD) and quorl ends at once:
  quorl [--] [WORD...]
With --lookup the words are looked up without a window and the headings and
entries found are printed to standard output:
  quorl --lookup [--group N] [--match MODE] [--max N] [--format text|html]
               [--first | --headings] [--] WORD... | -
--match fulltext finds every entry whose text holds the words (one line per
entry with a snippet), scanning the dictionaries&apos; text without an index.

With --scan the dictionaries found are listed without a window, one line each
(place, folder, subbook, title, listed/new); --add also puts the new ones into
the settings:
  quorl --scan [--add] [--] [DIR...]

Settings: $XDG_CONFIG_HOME/quorl/quorl.conf. Dictionaries are found in fixed
places under $QUORL_ROOT (default /) and in $XDG_DATA_HOME/quorl/dict; see quorl(1).</source>
        <translation>Quorl — EPWING/EB 形式の電子辞書ビューア。

--lookup なしではウィンドウが開きます。指定した語はそのウィンドウで検索します。
すでにウィンドウが開いていればその語はそちらへ送られ（チャネル QPE/Application/quorl、
qcop QPE/Application/quorl &apos;lookup(QString)&apos; 語 と同じ）、quorl はすぐ終了します:
  quorl [--] [語...]
--lookup ではウィンドウを開かずに語を検索し、見つかった見出しと本文を
標準出力に書き出します:
  quorl --lookup [--group N] [--match MODE] [--max N] [--format text|html]
               [--first | --headings] [--] 語... | -
--match fulltext は全文検索です。索引を使わずに辞書の本文を走査し、語を含む
すべての項目を（1 項目 1 行、前後の文とともに）書き出します。

--scan ではウィンドウを開かずに、見つかった辞書を 1 行に 1 つずつ
（場所、フォルダ、副本、題名、登録済み/新規）一覧にします。--add を付けると
新しい辞書を設定にも加えます:
  quorl --scan [--add] [--] [フォルダ...]

設定: $XDG_CONFIG_HOME/quorl/quorl.conf。辞書は $QUORL_ROOT（既定は /）の下の
決まった場所と $XDG_DATA_HOME/quorl/dict から探します。詳しくは quorl(1) を参照してください。</translation>
    </message>
    <message>
        <source>With --lookup: match mode forward, backward, exact, keyword or cross (or 0..4), or fulltext (the entries&apos; whole text), instead of the stored one.</source>
        <translation>--lookup と共に: 保存された検索方法の代わりに forward（前方一致）、backward（後方一致）、exact（完全一致）、keyword（条件検索）、cross（クロス検索）または 0..4、あるいは fulltext（本文全体を探す全文検索）を使います。</translation>
    </message>
    <message>
        <source>With --lookup: print at most N hits per word (default: the settings&apos; hit limit).</source>
        <translation>--lookup と共に: 1 語につき最大 N 件を書き出します（既定は設定の最大候補数）。</translation>
    </message>
</context>
<context>
    <name>FullTextScan</name>
    <message>
        <source>%1: %2 at page %3, offset %4</source>
        <translation>%1: ページ %3、オフセット %4 で%2</translation>
    </message>
    <message>
        <source>%1: the text cannot be read</source>
        <translation>%1: 本文を読めません</translation>
    </message>
    <message>
        <source>cannot read the text</source>
        <translation>本文を読めません</translation>
    </message>
</context>
<context>
    <name>GlobalConfig</name>
    <message>
        <source>Up/Down</source>
        <translation>上/下</translation>
    </message>
    <message>
        <source>Right/Left</source>
        <translation>右/左</translation>
    </message>
    <message>
        <source>Comma/Period</source>
        <translation>カンマ/ピリオド</translation>
    </message>
    <message>
        <source>???</source>
        <translation>???</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Fn</source>
        <translation>Fn</translation>
    </message>
    <message>
        <source>Ctrl</source>
        <translation>Ctrl</translation>
    </message>
    <message>
        <source>Shift+Ctrl</source>
        <translation>Shift+Ctrl</translation>
    </message>
</context>
<context>
    <name>GlobalConfigBase</name>
    <message>
        <source>Global Configuration</source>
        <translation>全体設定</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Max Hits</source>
        <translation>最大候補数</translation>
    </message>
    <message>
        <source>Enable Incremental Search</source>
        <translation>インクリメンタル検索を使う</translation>
    </message>
    <message>
        <source>Max Hits / Dic</source>
        <translation>辞書ごとの最大候補数</translation>
    </message>
    <message>
        <source>Multi Word Search Max Hits</source>
        <translation>複合検索の最大候補数</translation>
    </message>
    <message>
        <source>Keyword Search Max Hits</source>
        <translation>条件検索の最大候補数</translation>
    </message>
    <message>
        <source>Stemming</source>
        <translation>語幹処理</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>結果表示</translation>
    </message>
    <message>
        <source>Max Content Length</source>
        <translation>本文の最大長</translation>
    </message>
    <message>
        <source>Display Book Title before Entry</source>
        <translation>本文の前に辞書名を表示</translation>
    </message>
    <message>
        <source>Use Sub/Superscript Font</source>
        <translation>下付き/上付き文字用フォントを使う</translation>
    </message>
    <message>
        <source>Use Progress Bar</source>
        <translation>進行状況バーを使う</translation>
    </message>
    <message>
        <source>Use Scroll Bar</source>
        <translation>スクロールバーを使う</translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation>グループ名</translation>
    </message>
    <message>
        <source>Dictionary Group Name</source>
        <translation>辞書グループ名</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Multi Media</source>
        <translation>マルチメディア</translation>
    </message>
    <message>
        <source>Auto Image Display</source>
        <translation>画像を自動表示</translation>
    </message>
    <message>
        <source>Image Scaling</source>
        <translation>画像の倍率</translation>
    </message>
    <message>
        <source>10 %</source>
        <translation>10 %</translation>
    </message>
    <message>
        <source>25 %</source>
        <translation>25 %</translation>
    </message>
    <message>
        <source>50 %</source>
        <translation>50 %</translation>
    </message>
    <message>
        <source>75 %</source>
        <translation>75 %</translation>
    </message>
    <message>
        <source>100 %</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>150 %</source>
        <translation>150 %</translation>
    </message>
    <message>
        <source>200 %</source>
        <translation>200 %</translation>
    </message>
    <message>
        <source>Image Size Limit</source>
        <translation>画像サイズの上限</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Play Movie By QCop</source>
        <translation>動画を QCop で再生</translation>
    </message>
    <message>
        <source>Movie Command</source>
        <translation>動画再生コマンド</translation>
    </message>
    <message>
        <source>QCop</source>
        <translation>QCop</translation>
    </message>
    <message>
        <source>QCop Accept</source>
        <translation>QCop の受け付け</translation>
    </message>
    <message>
        <source>Enable &quot;QPE/Application/quorl&quot;</source>
        <translation>「QPE/Application/quorl」を受け付ける</translation>
    </message>
    <message>
        <source>Enable &quot;QPE/Application/vexa&quot;</source>
        <translation>「QPE/Application/vexa」を受け付ける</translation>
    </message>
    <message>
        <source>Enable &quot;QPE/Application/brimo&quot;</source>
        <translation>「QPE/Application/brimo」を受け付ける</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>キー</translation>
    </message>
    <message>
        <source>Quorl Default</source>
        <translation>Quorl 標準</translation>
    </message>
    <message>
        <source>Brimo Default</source>
        <translation>Brimo 標準</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Next/Prev Hit</source>
        <translation>次/前の候補</translation>
    </message>
    <message>
        <source>Next/Prev History</source>
        <translation>次/前の履歴</translation>
    </message>
    <message>
        <source>Next/Prev Entry</source>
        <translation>次/前の項目</translation>
    </message>
    <message>
        <source>Scroll 1 Line</source>
        <translation>1 行スクロール</translation>
    </message>
    <message>
        <source>Scroll 1 Page</source>
        <translation>1 ページスクロール</translation>
    </message>
    <message>
        <source>Up/Down</source>
        <translation>上/下</translation>
    </message>
    <message>
        <source>Left/Right</source>
        <translation>左/右</translation>
    </message>
    <message>
        <source>Comma/Period</source>
        <translation>カンマ/ピリオド</translation>
    </message>
    <message>
        <source>No Modifier</source>
        <translation>修飾キーなし</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Fn</source>
        <translation>Fn</translation>
    </message>
    <message>
        <source>Control(Fn+Shift)</source>
        <translation>Control（Fn+Shift）</translation>
    </message>
    <message>
        <source>Shift+Control</source>
        <translation>Shift+Control</translation>
    </message>
    <message>
        <source>KeyNext</source>
        <translation>KeyNext</translation>
    </message>
    <message>
        <source>TextLabel7</source>
        <translation>TextLabel7</translation>
    </message>
    <message>
        <source>TextLabel8</source>
        <translation>TextLabel8</translation>
    </message>
    <message>
        <source>TextLabel9</source>
        <translation>TextLabel9</translation>
    </message>
    <message>
        <source>TextLabel10</source>
        <translation>TextLabel10</translation>
    </message>
    <message>
        <source>Some parameters are not used.</source>
        <translation>一部の設定項目は使われません。</translation>
    </message>
    <message>
        <source>Use Gaiji Maps</source>
        <translation>外字マップを使う</translation>
    </message>
    <message>
        <source>Show external characters as the characters their dictionary&apos;s gaiji map names, so that they can be copied and searched</source>
        <translation>外字を辞書の外字マップが示す文字で表示します（コピーや検索ができます）</translation>
    </message>
</context>
<context>
    <name>GroupFullTextScan</name>
    <message>
        <source>%1: cannot be opened</source>
        <translation>%1: 開けません</translation>
    </message>
</context>
<context>
    <name>Lookup</name>
    <message>
        <source>quorl: no dictionary in group %1</source>
        <translation>quorl: 辞書グループ %1 に辞書がありません</translation>
    </message>
</context>
<context>
    <name>LookupOptions</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 には値が必要です</translation>
    </message>
    <message>
        <source>bad group &quot;%1&quot; (0..11)</source>
        <translation>グループ「%1」は正しくありません（0..11）</translation>
    </message>
    <message>
        <source>bad match mode &quot;%1&quot;</source>
        <translation>検索方法「%1」は正しくありません</translation>
    </message>
    <message>
        <source>bad format &quot;%1&quot; (text or html)</source>
        <translation>出力形式「%1」は正しくありません（text または html）</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>不明なオプション %1</translation>
    </message>
    <message>
        <source>no words to look up</source>
        <translation>検索する語がありません</translation>
    </message>
    <message>
        <source>usage: quorl --lookup [--group N] [--match forward|backward|exact|keyword|cross|fulltext] [--max N] [--format text|html] [--first | --headings] [--] WORD... | -
</source>
        <translation>使い方: quorl --lookup [--group N] [--match forward|backward|exact|keyword|cross|fulltext] [--max N] [--format text|html] [--first | --headings] [--] 語... | -
</translation>
    </message>
    <message>
        <source>bad hit limit &quot;%1&quot; (%2..%3)</source>
        <translation>最大件数「%1」は正しくありません（%2..%3）</translation>
    </message>
</context>
<context>
    <name>MultiSearchBase</name>
    <message>
        <source>MultiSearch</source>
        <translation>複合検索</translation>
    </message>
    <message>
        <source>Choose from the words this field accepts</source>
        <translation>この項目に入力できる語を候補から選びます</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
</context>
<context>
    <name>QBookEntry</name>
    <message>
        <source>Image Decode Error</source>
        <translation>画像を復号できません</translation>
    </message>
    <message>
        <source>&apos;</source>
        <extracomment>Marker for a keyword search at the start of a search word: one character, as an input method types it in the language (Japanese: RIGHT SINGLE QUOTATION MARK).</extracomment>
        <translation>’</translation>
    </message>
    <message>
        <source>/</source>
        <extracomment>Marker for a cross search at the start of a search word: one character.</extracomment>
        <translation>／</translation>
    </message>
    <message>
        <source>&quot;</source>
        <extracomment>Marker for an exact search at either end of a search word: one character (Japanese: RIGHT DOUBLE QUOTATION MARK, as input methods type the quote).</extracomment>
        <translation>”</translation>
    </message>
    <message>
        <source>*</source>
        <extracomment>Marker for a backward (leading) or forward (trailing) search: one character.</extracomment>
        <translation>＊</translation>
    </message>
    <message>
        <source>&amp;nbsp;</source>
        <extracomment>The space of a search word as typed in the language (Japanese: the ideographic space); its first character is searched as a space.</extracomment>
        <translation>&#x3000;</translation>
    </message>
    <message>
        <source>%1: page %2, offset %3</source>
        <translation>%1: ページ %2、オフセット %3</translation>
    </message>
    <message>
        <source>Seek Error</source>
        <translation>シークエラー</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>読み込みエラー</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Usage: %1</source>
        <translation>使い方: %1</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>オプション:</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>引数:</translation>
    </message>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>コマンドラインオプションのヘルプを表示します。</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Qt 固有のオプションを含むヘルプを表示します。</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>バージョン情報を表示します。</translation>
    </message>
</context>
<context>
    <name>QCopTransport</name>
    <message>
        <source>cannot make %1: %2</source>
        <translation>%1 を作れません: %2</translation>
    </message>
    <message>
        <source>%1 is not a directory</source>
        <translation>%1 はフォルダではありません</translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation>%1 は別のユーザーのものです</translation>
    </message>
    <message>
        <source>%1 is open to group or others (mode %2)</source>
        <translation>%1 はグループや他のユーザーにも開かれています（モード %2）</translation>
    </message>
    <message>
        <source>no program is listening on %1</source>
        <translation>%1 で待ち受けているプログラムはありません</translation>
    </message>
    <message>
        <source>%1 is not a socket</source>
        <translation>%1 はソケットではありません</translation>
    </message>
    <message>
        <source>%1 is held by another user&apos;s program</source>
        <translation>%1 は別のユーザーのプログラムが使っています</translation>
    </message>
    <message>
        <source>the message has no name</source>
        <translation>メッセージに名前がありません</translation>
    </message>
    <message>
        <source>the message is too large</source>
        <translation>メッセージが大きすぎます</translation>
    </message>
    <message>
        <source>the program on %1 did not take the message</source>
        <translation>%1 のプログラムはメッセージを受け取りませんでした</translation>
    </message>
    <message>
        <source>the program on %1 could not read the message</source>
        <translation>%1 のプログラムはメッセージを読めませんでした</translation>
    </message>
    <message>
        <source>no answer from the program on %1</source>
        <translation>%1 のプログラムから応答がありません</translation>
    </message>
    <message>
        <source>%1: the path is too long for a socket</source>
        <translation>%1: ソケットにはパスが長すぎます</translation>
    </message>
    <message>
        <source>%1 is in the way: it is not a socket</source>
        <translation>%1 がじゃまをしています（ソケットではありません）</translation>
    </message>
    <message>
        <source>another program listens on %1</source>
        <translation>別のプログラムが %1 で待ち受けています</translation>
    </message>
</context>
<context>
    <name>Translations</name>
    <message>
        <source>quorl: the translation %1 is damaged and was skipped</source>
        <translation>quorl: 翻訳ファイル %1 は壊れているため読み込みませんでした</translation>
    </message>
</context>
<context>
    <name>Vexa</name>
    <message>
        <source>Quorl version </source>
        <translation>Quorl バージョン </translation>
    </message>
    <message>
        <source>Blank Text</source>
        <translation>（本文なし）</translation>
    </message>
    <message>
        <source>No dictionary</source>
        <translation>辞書がありません</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>Wait !</source>
        <translation>お待ちください</translation>
    </message>
    <message>
        <source>Read Error</source>
        <translation>読み込みエラー</translation>
    </message>
    <message>
        <source>%1: page %2, offset %3</source>
        <translation>%1: ページ %2、オフセット %3</translation>
    </message>
    <message>
        <source>No Menu Search</source>
        <translation>メニュー検索なし</translation>
    </message>
    <message>
        <source>No Multi Search</source>
        <translation>複合検索なし</translation>
    </message>
    <message>
        <source>Quorl Version </source>
        <translation>Quorl バージョン </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Full text search: %1% read, %2 found</source>
        <translation>全文検索: %1% 読み込み、%2が見つかりました</translation>
    </message>
    <message>
        <source>1 entry</source>
        <translation>1 件</translation>
    </message>
    <message>
        <source>%1 entries</source>
        <translation>%1 件</translation>
    </message>
    <message>
        <source>Full text search stopped at %1%: %2 found</source>
        <translation>全文検索を %1% で中止しました: %2が見つかりました</translation>
    </message>
    <message>
        <source>Full text search: the first %1 found (the hit limit)</source>
        <translation>全文検索: 最初の %1を表示（最大候補数に達しました）</translation>
    </message>
    <message>
        <source>Full text search: %1 found</source>
        <translation>全文検索: %1が見つかりました</translation>
    </message>
    <message>
        <source>skipped: %1</source>
        <translation>スキップ: %1</translation>
    </message>
</context>
<context>
    <name>VexaBookList</name>
    <message>
        <source>Vexa Variant Dictionary Configuration</source>
        <translation>辞書の設定</translation>
    </message>
    <message>
        <source>Find Dictionaries</source>
        <translation>辞書を探す</translation>
    </message>
    <message>
        <source>Dic Property</source>
        <translation>辞書の設定</translation>
    </message>
    <message>
        <source>&amp;C</source>
        <translation>&amp;C</translation>
    </message>
    <message>
        <source>&amp;S</source>
        <translation>&amp;S</translation>
    </message>
    <message>
        <source>&amp;A</source>
        <translation>&amp;A</translation>
    </message>
    <message>
        <source>The dictionary list could not be saved to %1.
Nothing was changed in that file.</source>
        <translation>辞書一覧を %1 に保存できませんでした。
このファイルは変更されていません。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>These dictionaries were found, but their folders are gone now or no longer hold the book, so they were not added:
%1</source>
        <translation>次の辞書は見つかりましたが、フォルダがなくなったか辞書がなくなったため追加しませんでした:
%1</translation>
    </message>
    <message>
        <source>its medium is not present</source>
        <translation>媒体がありません</translation>
    </message>
    <message>
        <source>the book cannot be opened</source>
        <translation>辞書を開けません</translation>
    </message>
    <message>
        <source>Dictionaries that cannot be opened are marked (%1); select one to see why.</source>
        <translation>開けない辞書には印（%1）が付いています。選ぶと理由が表示されます。</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>%1 を開けません: %2</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>Looking for dictionaries...</source>
        <translation>辞書を探しています...</translation>
    </message>
    <message>
        <source>Stopped. New dictionaries added: %1.</source>
        <translation>中止しました。追加した辞書: %1 件。</translation>
    </message>
    <message>
        <source>No dictionaries found in the dictionary places.</source>
        <translation>辞書の場所に辞書は見つかりませんでした。</translation>
    </message>
    <message>
        <source>New dictionaries found: %1.</source>
        <translation>新しく見つかった辞書: %1 件。</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>フォルダを追加</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read.</source>
        <translation>フォルダ %1 を読めません。</translation>
    </message>
    <message>
        <source>No EB or EPWING book was found in %1.
A book is a folder that holds a CATALOG or CATALOGS file; choose that folder or the folder that holds such folders.</source>
        <translation>%1 に EB/EPWING の辞書は見つかりませんでした。
辞書は CATALOG または CATALOGS ファイルのあるフォルダです。そのフォルダか、そのようなフォルダを含むフォルダを選んでください。</translation>
    </message>
    <message>
        <source>New dictionaries added: %1.</source>
        <translation>追加した辞書: %1 件。</translation>
    </message>
    <message>
        <source>The dictionaries in %1 are in the list already.</source>
        <translation>%1 の辞書はすでに一覧にあります。</translation>
    </message>
    <message>
        <source>These dictionaries were found, but could not be added:
%1</source>
        <translation>次の辞書は見つかりましたが、追加できませんでした:
%1</translation>
    </message>
    <message>
        <source>Opening</source>
        <translation>辞書を開いています</translation>
    </message>
    <message>
        <source>Opening %p%</source>
        <translation>辞書を開いています %p%</translation>
    </message>
</context>
<context>
    <name>VexaBookListBase</name>
    <message>
        <source>Dictionary List</source>
        <translation>辞書一覧</translation>
    </message>
    <message>
        <source>Find Dictionaries</source>
        <translation>辞書を探す</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>フォルダを追加...</translation>
    </message>
    <message>
        <source>configure</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Dic Property</source>
        <translation>辞書の設定</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>上へ</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下へ</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>&amp;C</source>
        <translation>&amp;C</translation>
    </message>
    <message>
        <source>&amp;1</source>
        <translation>&amp;1</translation>
    </message>
    <message>
        <source>&amp;2</source>
        <translation>&amp;2</translation>
    </message>
    <message>
        <source>&amp;3</source>
        <translation>&amp;3</translation>
    </message>
    <message>
        <source>&amp;4</source>
        <translation>&amp;4</translation>
    </message>
    <message>
        <source>&amp;5</source>
        <translation>&amp;5</translation>
    </message>
    <message>
        <source>&amp;6</source>
        <translation>&amp;6</translation>
    </message>
    <message>
        <source>&amp;7</source>
        <translation>&amp;7</translation>
    </message>
    <message>
        <source>&amp;8</source>
        <translation>&amp;8</translation>
    </message>
    <message>
        <source>&amp;9</source>
        <translation>&amp;9</translation>
    </message>
    <message>
        <source>&amp;S</source>
        <translation>&amp;S</translation>
    </message>
    <message>
        <source>&amp;A</source>
        <translation>&amp;A</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>辞書名</translation>
    </message>
    <message>
        <source>memory</source>
        <translation>場所</translation>
    </message>
    <message>
        <source>Core</source>
        <translation>コア</translation>
    </message>
    <message>
        <source>G1</source>
        <translation>G1</translation>
    </message>
    <message>
        <source>G2</source>
        <translation>G2</translation>
    </message>
    <message>
        <source>G3</source>
        <translation>G3</translation>
    </message>
    <message>
        <source>G4</source>
        <translation>G4</translation>
    </message>
    <message>
        <source>G5</source>
        <translation>G5</translation>
    </message>
    <message>
        <source>G6</source>
        <translation>G6</translation>
    </message>
    <message>
        <source>G7</source>
        <translation>G7</translation>
    </message>
    <message>
        <source>G8</source>
        <translation>G8</translation>
    </message>
    <message>
        <source>G9</source>
        <translation>G9</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>単独</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全辞書</translation>
    </message>
    <message>
        <source>C,1-9 : Select,  Shift+C,1-9 : Append, Ctrl+C,1-9 : Toggle</source>
        <translation>C,1-9: 選択、Shift+C,1-9: 追加、Ctrl+C,1-9: 切り替え</translation>
    </message>
</context>
<context>
    <name>VexaCandidateBase</name>
    <message>
        <source>Candidates</source>
        <translation>候補</translation>
    </message>
    <message>
        <source>Choose the word</source>
        <translation>語を選んでください</translation>
    </message>
    <message>
        <source>back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>forward</source>
        <translation>進む</translation>
    </message>
</context>
<context>
    <name>VexaColorBase</name>
    <message>
        <source>Color Select</source>
        <translation>色の選択</translation>
    </message>
    <message>
        <source>Red:   </source>
        <translation>赤:   </translation>
    </message>
    <message>
        <source>Green: </source>
        <translation>緑: </translation>
    </message>
    <message>
        <source>Blue:  </source>
        <translation>青:  </translation>
    </message>
    <message>
        <source>Sample Text1</source>
        <translation>見本テキスト1</translation>
    </message>
    <message>
        <source>Sample Text2</source>
        <translation>見本テキスト2</translation>
    </message>
</context>
<context>
    <name>VexaConf</name>
    <message>
        <source>(&amp;S) Select one dictionary</source>
        <translation>(&amp;S) 辞書を一つ選ぶ</translation>
    </message>
    <message>
        <source>(&amp;A) All Dictionaries</source>
        <translation>(&amp;A) 全辞書</translation>
    </message>
    <message>
        <source>(&amp;%1) Dictionary Group %2</source>
        <translation>(&amp;%1) 辞書グループ %2</translation>
    </message>
</context>
<context>
    <name>VexaDump</name>
    <message>
        <source>Dump</source>
        <translation>ダンプ</translation>
    </message>
    <message>
        <source>Can not dump current page</source>
        <translation>現在のページをダンプできません</translation>
    </message>
</context>
<context>
    <name>VexaDumpBase</name>
    <message>
        <source>Vexa Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>オフセット</translation>
    </message>
    <message>
        <source>Jump</source>
        <translation>ジャンプ</translation>
    </message>
</context>
<context>
    <name>VexaExtension</name>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Appendix</source>
        <translation>付録</translation>
    </message>
    <message>
        <source>Continuous100</source>
        <translation>100 語連続</translation>
    </message>
    <message>
        <source>Auto(EB&amp;quorl)</source>
        <translation>自動（EB&amp;quorl）</translation>
    </message>
    <message>
        <source> 1F09 0000</source>
        <translation> 1F09 0000</translation>
    </message>
    <message>
        <source> 1F09 0001</source>
        <translation> 1F09 0001</translation>
    </message>
    <message>
        <source> 1F41 0090</source>
        <translation> 1F41 0090</translation>
    </message>
    <message>
        <source> 1F41 0160</source>
        <translation> 1F41 0160</translation>
    </message>
    <message>
        <source> 1F41 0190</source>
        <translation> 1F41 0190</translation>
    </message>
    <message>
        <source> 1F41 0191</source>
        <translation> 1F41 0191</translation>
    </message>
    <message>
        <source>multi search %1</source>
        <translation>複合検索 %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a colour. Write &quot;#&quot; and six hexadecimal digits, such as #FF0000 for red, or a colour name such as blue; leave it empty for the usual colour, or choose one with &quot;select&quot;.</source>
        <translation>「%1」は色ではありません。「#」と 16 進数 6 桁（赤なら #FF0000 など）か、blue などの色名を書いてください。通常の色にするには空欄のままにし、「選択」で選ぶこともできます。</translation>
    </message>
</context>
<context>
    <name>VexaExtensionBase</name>
    <message>
        <source>Dictionary Configuration</source>
        <translation>辞書の設定</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>辞書名:</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>パス:</translation>
    </message>
    <message>
        <source>Convert Kanji to its Yomi</source>
        <translation>漢字を読みに変換</translation>
    </message>
    <message>
        <source>Stop Code</source>
        <translation>ストップコード</translation>
    </message>
    <message>
        <source>Alt Title</source>
        <translation>別名</translation>
    </message>
    <message>
        <source>Alt Title Color</source>
        <translation>別名の色</translation>
    </message>
    <message>
        <source>select</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Group Priority</source>
        <translation>辞書グループの優先順位</translation>
    </message>
    <message>
        <source>Enable Menu Search</source>
        <translation>メニュー検索を使う</translation>
    </message>
</context>
<context>
    <name>VexaFontMenu</name>
    <message>
        <source>Normal: ABCDabcd</source>
        <translation>標準: ABCDabcd あいう漢字</translation>
    </message>
    <message>
        <source>Bold: ABCDabcd</source>
        <translation>太字: ABCDabcd あいう漢字</translation>
    </message>
    <message>
        <source>Italic: ABCDabcd</source>
        <translation>斜体: ABCDabcd あいう漢字</translation>
    </message>
    <message>
        <source>BoldItalic: ABCDabcd</source>
        <translation>太字斜体: ABCDabcd あいう漢字</translation>
    </message>
</context>
<context>
    <name>VexaFontMenuBase</name>
    <message>
        <source>Font Selection Menu</source>
        <translation>フォントの選択</translation>
    </message>
    <message>
        <source>Font Family</source>
        <translation>フォント</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Sample Text 1</source>
        <translation>見本テキスト 1</translation>
    </message>
</context>
<context>
    <name>VexaImage</name>
    <message>
        <source>Vexa Image Viewer</source>
        <translation>画像ビューア</translation>
    </message>
</context>
<context>
    <name>VexaMultiSearch</name>
    <message>
        <source>MultiSearch</source>
        <translation>複合検索</translation>
    </message>
</context>
<context>
    <name>VexaWindow</name>
    <message>
        <source>Forward Match</source>
        <translation>前方一致</translation>
    </message>
    <message>
        <source>Backward Match</source>
        <translation>後方一致</translation>
    </message>
    <message>
        <source>Exact Match</source>
        <translation>完全一致</translation>
    </message>
    <message>
        <source>Keyword Match</source>
        <translation>条件検索</translation>
    </message>
    <message>
        <source>Crossword Match</source>
        <translation>クロス検索</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>Jump</source>
        <translation>ジャンプ</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>貼り付け</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>進む</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次</translation>
    </message>
    <message>
        <source>Default Match</source>
        <translation>検索方法</translation>
    </message>
    <message>
        <source>Incremental Search</source>
        <translation>インクリメンタル検索</translation>
    </message>
    <message>
        <source>Auto Content Display</source>
        <translation>本文を自動表示</translation>
    </message>
    <message>
        <source>Clipboard Search</source>
        <translation>クリップボード検索</translation>
    </message>
    <message>
        <source>Dictionary Setup</source>
        <translation>辞書設定</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>フォント</translation>
    </message>
    <message>
        <source>Image scale</source>
        <translation>画像の倍率</translation>
    </message>
    <message>
        <source>ToolBar</source>
        <translation>ツールバー</translation>
    </message>
    <message>
        <source>Search Condition</source>
        <translation>検索条件</translation>
    </message>
    <message>
        <source>Dump Current Page</source>
        <translation>現在のページをダンプ</translation>
    </message>
    <message>
        <source>Application Infomation</source>
        <translation>アプリケーション情報</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>&amp;M</source>
        <translation>&amp;M</translation>
    </message>
    <message>
        <source>&amp;C</source>
        <translation>&amp;C</translation>
    </message>
    <message>
        <source>&amp;G</source>
        <translation>&amp;G</translation>
    </message>
    <message>
        <source>&amp;P</source>
        <translation>&amp;P</translation>
    </message>
    <message>
        <source>M: Menu Search, C: Multi Search, 
G: Dictionary Group, P: Property</source>
        <translation>M: メニュー検索、C: 複合検索、
G: 辞書グループ、P: 設定</translation>
    </message>
    <message>
        <source>Edit Tool</source>
        <translation>編集ツール</translation>
    </message>
    <message>
        <source>Browse Tool</source>
        <translation>閲覧ツール</translation>
    </message>
    <message>
        <source>Search Tool</source>
        <translation>検索ツール</translation>
    </message>
    <message>
        <source>No Dictionary</source>
        <translation>辞書がありません</translation>
    </message>
    <message>
        <source>&quot;Add Folder...&quot; in the dictionary setup adds books from any folder. Open the dictionary setup now?</source>
        <translation>辞書設定の「フォルダを追加...」で任意のフォルダの辞書を追加できます。今すぐ辞書設定を開きますか?</translation>
    </message>
    <message>
        <source>Open Dictionary Setup</source>
        <translation>辞書設定を開く</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>後で</translation>
    </message>
    <message>
        <source>Full Text Search</source>
        <translation>全文検索</translation>
    </message>
</context>
<context>
    <name>qcop</name>
    <message>
        <source>Try &apos;qcop --help&apos;.
</source>
        <translation>オプションは &apos;qcop --help&apos; で確認できます。
</translation>
    </message>
    <message>
        <source>Sends MESSAGE with its arguments to the program listening on CHANNEL, such as
quorl on QPE/Application/quorl. Each ARG is written as the type that MESSAGE
names for it: QString, QCString, QByteArray, int, uint or bool.
Exit status: 0 when the program took the message, 1 when it could not be
delivered (the reason is printed), 2 for a mistake in the arguments.</source>
        <translation>CHANNEL で待ち受けているプログラム（QPE/Application/quorl の quorl など）に
MESSAGE を引数とともに送ります。各 ARG は MESSAGE が示す型（QString、QCString、
QByteArray、int、uint、bool）で書き込みます。
終了ステータス: 0 はプログラムがメッセージを受け取ったとき、1 は届けられなかったとき
（理由を表示します）、2 は引数の誤りです。</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>このヘルプを表示します。</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>バージョンを表示します。</translation>
    </message>
    <message>
        <source>For example QPE/Application/quorl.</source>
        <translation>例: QPE/Application/quorl</translation>
    </message>
    <message>
        <source>For example &apos;lookup(QString)&apos;.</source>
        <translation>例: &apos;lookup(QString)&apos;</translation>
    </message>
    <message>
        <source>One per parameter of MESSAGE.</source>
        <translation>MESSAGE の引数ごとに 1 つ。</translation>
    </message>
    <message>
        <source>CHANNEL and MESSAGE are needed.</source>
        <translation>CHANNEL と MESSAGE が必要です。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a message such as &apos;lookup(QString)&apos;.</source>
        <translation>&apos;%1&apos; は &apos;lookup(QString)&apos; のようなメッセージではありません。</translation>
    </message>
    <message numerus="yes">
        <source>%1 takes %n argument(s), not %2.</source>
        <translation>
            <numerusform>%1 の引数は %n 個です（%2 個ではありません）。</numerusform>
        </translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be sent as %2.</source>
        <translation>&apos;%1&apos; は %2 として送れません。</translation>
    </message>
</context>
</TS>
