// The built-in contents of the eleven character tables, one row of sixteen
// entries per string (the row's high hexadecimal digit is the comment). The
// rows are UTF-8 here so that they stay readable; they are converted to CP932
// once, when a table is first asked for. The ideographic space is the blank
// filler. Slot 0 entry 0x16 is the line break (CR LF) and is set in code.

#include "base/char_tables.h"

#include <array>
#include <stdexcept>
#include <string>

#include "base/cp932.h"

namespace zelm {
namespace {

using Rows = std::array<const char*, 16>;

constexpr const char* kBlankRow = "　　　　　　　　　　　　　　　　";

constexpr Rows kSlot0 = {
    kBlankRow,  // 0x
    "≫　　　　　　　　　　　　　　　",  // 1x
    "　ぁあぃいぅうぇえぉおかがきぎく",  // 2x
    "ぐけげこごさざしじすずせぜそぞた",  // 3x
    "だちぢっつづてでとどなにぬねのは",  // 4x
    "ばぱひびぴふぶぷへべぺほぼぽまみ",  // 5x
    "むめもゃやゅゆょよらりるれろわを",  // 6x
    "んァアィイゥウェエォオカガキギク",  // 7x
    "グケゲコゴサザシジスズセゼソゾタ",  // 8x
    "ダチヂッツヅテデトドナニヌネノハ",  // 9x
    "バパヒビピフブプヘベペホボポマミ",  // Ax
    "ムメモャヤュユョヨラリルレロワヲ",  // Bx
    "ンヴ、。ー０１２３４５６７８９　",  // Cx
    "　斬波剣「」『』拳／　　　　　　",  // Dx
    kBlankRow,  // Ex
    kBlankRow,  // Fx
};

constexpr Rows kSlot1 = {
    "．，・：；？！＿％―～※…∞　♪",  // 0x
    "♂♀☆　＋－±×÷＝　（）　　㊧",  // 1x
    "㊨＞＜←→↑↓ＡＢＣＤＥＦＧＨＩ",  // 2x
    "ＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹ",  // 3x
    "Ｚａｂｃｄｅｆｇｈｉｊｋｌｍｎｏ",  // 4x
    "ｐｑｒｓｔｕｖｗｘｙｚ○×△□〒",  // 5x
    "梱洲募挿　　　　　　　　　　　　",  // 6x
    kBlankRow,  // 7x
    "一乙七丁九了憎人入八刀力十下三上",  // 8x
    "丈万与久丸乞也亡凡刃千叉土士夕大",  // 9x
    "女子寸小山川工己干弓々油祭奇跡演",  // Ax
    "不中予五互井介仇今仁内元公六円冗",  // Bx
    "凶切分匂化巨匹午厄双反友太天少幻",  // Cx
    "引心戸手支文斗方日月木欠止比毛水",  // Dx
    "火爪父片牛犬王健康肌犯屍敗我登録",  // Ex
    "丘世主以仕仙他代付令兄写処出加包",  // Fx
};

constexpr Rows kSlot2 = {
    "北半占去収可功句古号史司召台右四",  // 0x
    "囚圧冬外央失奴尻左市布平幼広必打",  // 1x
    "払旧札本末未正民永氷牙玉甘生用田",  // 2x
    "甲申由白皮目矢石示礼穴立込辺階激",  // 3x
    "両争交仮会件全伝光充先兆共再刑印",  // 4x
    "危各吉吸叫向合吐同名因回団在地壮",  // 5x
    "多好字存安守年式当成曲旬早有次死",  // 6x
    "気汚汗灰糸羊羽耳肉自至舌色虫血行",  // 7x
    "衣西仲詳頁秩序尊認赤良組織家評域",  // 8x
    "串乱亜位何作住体低伯伴余児兵冷初",  // 9x
    "判別利助努却即囲告吹呆声売妙妖完",  // Ax
    "対局尾巫希形応忌志忘快戒戻技抗扱",  // Bx
    "択投攻杉杖束材来汲決沈沌没状狂男",  // Cx
    "系花見角言足身近防条床従渾裏迎読",  // Dx
    "並乳価使具刻制効取受呼周呪味命固",  // Ex
    "国官実宝定岩府彼念性怖所担抵抱放",  // Fx
};

constexpr Rows kSlot3 = {
    "斧易昏昇明肩服果東枚武歩毒泥法炎",  // 0x
    "版物的直知祈空突者英苦邪金長門阿",  // 1x
    "雨責非青沼城練唱独況進港町傷唯商",  // 2x
    "乗係信保削前南厚咲品型変契威姿専",  // 3x
    "封単巻度後指待律怒持映星冑染柱段",  // 4x
    "泉海活浄洞点牲狩界発相盾砂祝神紅",  // 5x
    "約美耐草計負軍送退追逃迷重限面革",  // 6x
    "音風飛食首香荒屋拾口洋貿拠展谷斜",  // 7x
    "候借値倒倍冥凍剛員哭埋害容射将島",  // 8x
    "差師帯座弱修恐恵息恋扇速振料旅時",  // 9x
    "書胸能脈格核根桁殺消浮流涙烈特珠",  // Ax
    "疾真眠称秘粉級素紋般財起造通酒配",  // Bx
    "閃陥降除馬骨高鬼竜破耗原宅建炭坑",  // Cx
    "側兜動寄宿巣常強張御得悪授接探描",  // Dx
    "教断族望械混済深清猫猛率球現理産",  // Ex
    "異盗眼移章笛経虚術袋訪転部陸魚鳥",  // Fx
};

constexpr Rows kSlot4 = {
    "黄黒険終雪捨居雑紀都街議塞爵州肥",  // 0x
    "偉備喚喰善堅場堕奥寒属嵐幅帽弾復",  // 1x
    "悲換揮揺散最晶晴替普期極森棒温渦",  // 2x
    "減湖湿焼煮然無琴痛着短程等結絶統",  // 3x
    "葬葉落蛮装裂補詞象貯超軽軸運道遊",  // 4x
    "開間陽集雄雲項順番沃閉庭骸掘園築",  // 5x
    "催勢塊夢愛意慈戦数暗腹楽殿漢源準",  // 6x
    "漠滅溶照痺福窟置義聖解該話較鉄損",  // 7x
    "雷頑飾鼓違路執務室候謁宮砦権塔逐",  // 8x
    "像塵増奪態構槍模歌獄種竪算精聞蓋",  // 9x
    "製複説豪踊適酸銀銃関障魂鳴境妃考",  // Ax
    "器導影撃敵標潜熱確窮範線編舞蔵衡",  // Bx
    "誰調賛輝輪選鋭震霊黙輸廊排純彫髪",  // Cx
    "壊操樹獣磨薄薬賢避錬頭龍犠翼闇整",  // Dx
    "優壁機環覧廷朝晩奏和駆飼招捧誓眺",  // Ex
    "瞬簡臨鎧鎮鎌闘難類騎験羅覇護響魔",  // Fx
};

constexpr Rows kSlot5 = {
    "病伏茂湾崖野林峡帰昔墓遺壇層噴煙",  // 0x
    "積満踏乾燥浅液澄灼粧敷詰隠岸緑薪",  // 1x
    "質採珍柔芸玩際植沿汁畔季節脂泌微",  // 2x
    "船箱達管鍵貝含堆粒鉱符沢岳針塗承",  // 3x
    "夜狭密徴灯警銅施創枯幹渡崩隙感漂",  // 4x
    "鎚勇訴哀若賊老壷蛇背握踵蜜剥底軟",  // 5x
    "盤茎絡樽貴飲資二始続画個庫設更残",  // 6x
    "店欲買押姉嬉紹派遣要竹証廃役割鋼",  // 7x
    "蓮祟爆腰膚職履燃静治様禁隣規融語",  // 8x
    "停量腕急魅殊侵砕電覚表事総購新記",  // 9x
    "検索訓思連情拡縮括板妨越及傾誉愚",  // Ax
    "許訳俺災討卑劣郎似私恨君貫臆逝故",  // Bx
    "郷刹那溺償供慢救僅怯誇勝談笑悟届",  // Cx
    "裁貸鎖汝返蘇悠報豊嘆洗瀑捕醜願緩",  // Dx
    "胞鐘淵誘漆幾瞳車如厳営継栄巡紛婚",  // Ex
    "姻奨励煽宣庇損拒否渋陣枢卿虐旗拗",  // Fx
};

constexpr Rows kSlot6 = {
    "第額区寂週惨劇促領粛撤問題策謀賞",  // 0x
    "懸輩惑讐論挟膠略撹墟繰焦掌頼綱求",  // 1x
    "駐留被掲睨稼請伺憤懣逆離想皆測業",  // 2x
    "狙走過夫頃驚愕才娘疲渇端為富裕縛",  // 3x
    "殴咬援鈍芝痒荷玄添腐奈奮抜遅繁博",  // 4x
    "覆提箇販委秒嫌閥宗暴穏均把途基育",  // 5x
    "汎忠糧秀靱任識学遂距僧侶寿凌胴粘",  // 6x
    "挙述視諸疎答顔参飽露孤袂隷弟困挫",  // 7x
    "折勉疑緒泣尽悔征誕注肝棄遠挑則例",  // 8x
    "淡費便煩馴頻習践惜虎僕親歓　謝暑",  // 9x
    "納皇帝諜罪卒赦詮是致罠携監怠駄蓄",  // Ax
    "釣祖縁雇褒牢喜抑翁傍賭誠牧　衛隊",  // Bx
    "仰躍督赴彩細到辛恍惚幸埒朽預研究",  // Cx
    "　虜渠冒涜脳誤克臆隅働渉豚屈叩叶",  // Dx
    "吃観給偵察奉政暮襲労休案享貪怨詫",  // Ex
    "畜酷毎蜂筈幽愁塩試図婆鹿麗垢績母",  // Fx
};

constexpr Rows kSlot7 = {
    "涯祥浪省推綱訴捜敢卓怪齢辱准院盛",  // 0x
    "席筋延儀氏敬批恥党株歴歯拉協妥愉",  // 1x
    "沖悩亭房浸眉恩舵狡猾妹這阻昨裔衆",  // 2x
    "拝堪忍屁零横弔朱巧悶翌慎社甚胆坊",  // 3x
    "客沙汰幕柄狗昴就崗罰盟益欺懐璧慮",  // 4x
    "講寝雰華曽樵科酵猟曜浜勃航狐謎卵",  // 5x
    "校寡析盲峙嫉妬侍脱依企託墜憂諾還",  // 6x
    "掃紫臣迫捉糾貧慣景査控併麻酔烏村",  // 7x
    "往侮ぎ徒脅茶痕斐凄摂課綻昼贈勘縦",  // 8x
    "碍猊迅滴拷傘改詭弁審俗蔑采叱悼鉤",  // 9x
    "煉芒浴歪甦劫惰寞冠濯河咆哮智此呵",  // Ax
    "妻釈踪辞冤朗誌　孔雀列些維杯粋摘",  // Bx
    "締閣掛紺舎衰墳扉肢陛喪絆伐拘苑百",  // Cx
    "挨拶奸弄拭措婦池著触偶堂掻刺暫郊",  // Dx
    "旨肖胎慄　郵京賀抽　紙禍垂軌溝　",  // Ex
    "匡某絵盆緊帆　医　乏　　　　　　",  // Fx
};

constexpr Rows kSlot10 = {
    kBlankRow,  // 0x
    kBlankRow,  // 1x
    kBlankRow,  // 2x
    kBlankRow,  // 3x
    kBlankRow,  // 4x
    kBlankRow,  // 5x
    kBlankRow,  // 6x
    kBlankRow,  // 7x
    kBlankRow,  // 8x
    kBlankRow,  // 9x
    kBlankRow,  // Ax
    "　　人狼なり騒ぎ崎元の教典戴冠式",  // Bx
    "献身真偽式典誌記も興縦断したする",  // Cx
    "偽善者に興味興味がな傭兵聡明な方",  // Dx
    "興。動力囚の、なおも執拗頭とトス",  // Ex
    "枢機卿護の下ス教動し級の地と康健",  // Fx
};

constexpr Rows kAllBlank = {kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow,
                             kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow,
                             kBlankRow, kBlankRow, kBlankRow, kBlankRow};

// Slots 8 and 9 start as blanks; slot 8 is the one that added characters fill.
constexpr std::array<const Rows*, kCharTableSlots> kSlotRows = {
    &kSlot0, &kSlot1, &kSlot2, &kSlot3, &kSlot4, &kSlot5, &kSlot6, &kSlot7, &kAllBlank, &kAllBlank, &kSlot10};

CharTable buildTable(const Rows& rows, bool withLineBreak) {
    CharTable table{};
    std::size_t at = 0;
    for (const char* row : rows) {
        std::string bytes;
        if (!tryCp932FromUtf8(row, bytes) || bytes.size() != 32) {
            throw std::logic_error("character table row is not 16 CP932 characters");
        }
        for (char byte : bytes) table[at++] = static_cast<std::uint8_t>(byte);
    }
    if (withLineBreak) {
        table[2 * 0x16] = 0x0D;
        table[2 * 0x16 + 1] = 0x0A;
    }
    table[512] = 0;
    return table;
}

}  // namespace

const CharTable& builtinCharTable(int slot) {
    static const std::array<CharTable, kCharTableSlots> tables = [] {
        std::array<CharTable, kCharTableSlots> built{};
        for (int k = 0; k < kCharTableSlots; ++k) built[k] = buildTable(*kSlotRows[k], k == 0);
        return built;
    }();
    return tables.at(static_cast<std::size_t>(slot));
}

void initCharTables(CharTables& tables) {
    for (int k = 0; k < kCharTableSlots; ++k) tables.slots[k] = builtinCharTable(k);
}

void resetAddedCharacters(CharTables& tables) { tables.slots[8] = builtinCharTable(8); }

}  // namespace zelm
