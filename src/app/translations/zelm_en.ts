<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>MainDialog</name>
    <message>
        <source>ZELM のﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</source>
        <translation>&amp;About ZELM...</translation>
    </message>
    <message>
        <source>最小化(&amp;N)</source>
        <translation>Mi&amp;nimize</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>AboutDialog</name>
    <message>
        <source>ZELMのﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About ZELM</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
