"""The evaluation set's texts: for each language a chat, an e-mail, a forum thread and the labels of
a full mail screen. Written for the set, with the accents, punctuation and times that real messages
carry."""

TEXTS = {
    "en": {
        "chat": {
            "contact": "Ann Whitfield",
            "messages": [
                ("in", "Are we still meeting for lunch tomorrow?", "10:41"),
                ("out", "Yes! See you at the café near the station, 12:30.", "10:42"),
                ("in", "Could you bring the quarterly report? I left my copy at home.", "10:44"),
                ("out", "Sure, I'll print two copies tonight.", "10:45"),
                ("in", "Great, thanks a lot for your help :)", "10:47"),
                ("out", "No problem, have a good evening.", "10:48"),
            ],
        },
        "mail": {
            "from": "From: David Chen <david.chen@example.com>",
            "subject": "Subject: Budget review moved to Thursday",
            "date": "Tue, 14 May 2024, 09:12",
            "body": [
                "Hi team,",
                "The budget review has been moved from Wednesday to Thursday at 3 pm, because the finance "
                "department needs one more day to close the April numbers.",
                "Please send me your updated forecasts by Wednesday noon. If anything is unclear, reply to "
                "this e-mail or call me on extension 4417.",
                "Thanks, David",
            ],
        },
        "forum": {
            "title": "Laptop fan keeps running after the update",
            "author": "posted by mkowalski · 3 hours ago",
            "body": [
                "Since yesterday's firmware update the fan of my laptop never stops, even when the machine "
                "is idle. Temperatures look normal (about 45 degrees). Has anyone else seen this?",
                "I already tried a full shutdown and resetting the power settings.",
            ],
            "reply_author": "jlee replied · 2 hours ago",
            "reply": "Same here. Rolling back to version 1.8.2 fixed it for me; the vendor says a patch "
            "is coming next week.",
            "actions": "Reply   Share   Report",
        },
        "screen": {
            "title": "Mail — Inbox",
            "sidebar": ["Inbox", "Starred", "Sent", "Drafts", "Archive", "Spam"],
            "list": [("Ann Whitfield", "Lunch tomorrow?"), ("David Chen", "Budget review moved"),
                     ("Travel Desk", "Your booking is confirmed"), ("Laura Pérez", "Photos from the trip")],
        },
    },
    "de": {
        "chat": {
            "contact": "Jürgen Weiß",
            "messages": [
                ("in", "Grüße aus München! Wie geht's dir?", "08:15"),
                ("out", "Danke, gut. Wann kommst du zurück nach Köln?", "08:17"),
                ("in", "Am Freitag gegen 18 Uhr, wenn der Zug pünktlich ist.", "08:20"),
                ("out", "Prima, dann treffen wir uns am Samstag zum Frühstück?", "08:22"),
                ("in", "Gern! Ich bringe frische Brötchen mit.", "08:23"),
                ("out", "Schön, bis übermorgen.", "08:25"),
            ],
        },
        "mail": {
            "from": "Von: Sabine Müller <s.mueller@example.de>",
            "subject": "Betreff: Änderung der Öffnungszeiten",
            "date": "Mo., 3. Juni 2024, 14:05",
            "body": [
                "Sehr geehrte Kundinnen und Kunden,",
                "ab dem 1. Juli öffnen wir montags bis freitags schon um 7:30 Uhr. Samstags bleibt das "
                "Geschäft wie gewohnt bis 14 Uhr geöffnet.",
                "Für Rückfragen stehen wir Ihnen gerne zur Verfügung. Vielen Dank für Ihr Verständnis.",
                "Mit freundlichen Grüßen, Sabine Müller",
            ],
        },
        "forum": {
            "title": "Heizung läuft nach dem Umzug nicht mehr",
            "author": "geschrieben von Kai_B · vor 3 Stunden",
            "body": [
                "Seit dem Umzug wird die Heizung im Wohnzimmer nicht mehr warm, obwohl der Druck bei "
                "1,5 bar liegt. Das Thermostat zeigt 22 Grad an. Hat jemand eine Idee, woran das liegen könnte?",
                "Entlüftet habe ich die Heizkörper schon zweimal.",
            ],
            "reply_author": "Grete antwortete · vor 2 Stunden",
            "reply": "Prüf mal das Ventil am Rücklauf. Bei uns war es nach dem Streichen festgeklemmt.",
            "actions": "Antworten   Teilen   Melden",
        },
        "screen": {
            "title": "Mail — Posteingang",
            "sidebar": ["Posteingang", "Markiert", "Gesendet", "Entwürfe", "Archiv", "Spam"],
            "list": [("Jürgen Weiß", "Grüße aus München"), ("Sabine Müller", "Öffnungszeiten"),
                     ("Bahn Service", "Ihre Fahrkarte"), ("Lena Schäfer", "Fotos vom Ausflug")],
        },
    },
    "fr": {
        "chat": {
            "contact": "Hélène Dubois",
            "messages": [
                ("in", "Salut ! Tu es libre ce soir pour un dîner ?", "19:02"),
                ("out", "Oui, avec plaisir. On se retrouve où ?", "19:05"),
                ("in", "Au café près de la gare, à 20 h ça te va ?", "19:06"),
                ("out", "Parfait. Je réserve une table pour deux.", "19:08"),
                ("in", "Merci, tu es génial ! À tout à l'heure.", "19:09"),
                ("out", "À plus tard, et n'oublie pas ton parapluie.", "19:11"),
            ],
        },
        "mail": {
            "from": "De : François Lefèvre <f.lefevre@example.fr>",
            "subject": "Objet : Réunion de rentrée reportée",
            "date": "jeu. 29 août 2024, 11:47",
            "body": [
                "Bonjour à tous,",
                "La réunion de rentrée prévue mercredi est reportée à vendredi, 10 h, dans la salle "
                "du deuxième étage. L'ordre du jour reste inchangé.",
                "Merci de confirmer votre présence avant jeudi soir. N'hésitez pas à me contacter si "
                "vous avez des questions.",
                "Bien cordialement, François",
            ],
        },
        "forum": {
            "title": "Quel vélo électrique pour les trajets quotidiens ?",
            "author": "publié par Amélie_R · il y a 3 heures",
            "body": [
                "Je cherche un vélo électrique pour aller au travail : environ 12 km par jour, avec "
                "quelques côtes. Mon budget est de 1 500 euros. Des conseils ?",
                "J'ai déjà essayé deux modèles en magasin, sans être convaincue.",
            ],
            "reply_author": "Rémi a répondu · il y a 2 heures",
            "reply": "Regarde du côté des modèles à moteur central, ils sont plus agréables dans les montées.",
            "actions": "Répondre   Partager   Signaler",
        },
        "screen": {
            "title": "Messagerie — Boîte de réception",
            "sidebar": ["Réception", "Suivis", "Envoyés", "Brouillons", "Archives", "Indésirables"],
            "list": [("Hélène Dubois", "Dîner ce soir ?"), ("François Lefèvre", "Réunion reportée"),
                     ("SNCF Voyages", "Votre billet électronique"), ("Chloé Martin", "Photos des vacances")],
        },
    },
    "es": {
        "chat": {
            "contact": "Íñigo Fernández",
            "messages": [
                ("in", "¿Mañana? ¡Sí, señor! ¿A qué hora?", "16:20"),
                ("out", "A las cinco y media en la plaza, junto a la fuente.", "16:22"),
                ("in", "Vale. ¿Traigo la guitarra o no hace falta?", "16:25"),
                ("out", "Sí, tráela, por favor. Habrá música después de la cena.", "16:26"),
                ("in", "¡Genial! Nos vemos allí.", "16:28"),
                ("out", "Hasta mañana, y saludos a tu hermana.", "16:30"),
            ],
        },
        "mail": {
            "from": "De: Lucía Gómez <lucia.gomez@example.es>",
            "subject": "Asunto: Cambio en la reunión del próximo martes",
            "date": "lun., 10 de junio de 2024, 10:31",
            "body": [
                "Hola a todos:",
                "La reunión del próximo martes se traslada al miércoles a las 9:30, en la sala de "
                "conferencias del tercer piso. Por favor, revisad el informe adjunto antes de la reunión.",
                "Si alguien no puede asistir, que me avise cuanto antes. ¡Gracias!",
                "Un saludo, Lucía",
            ],
        },
        "forum": {
            "title": "¿Qué cámara comprar para viajar?",
            "author": "publicado por Andrés_M · hace 3 horas",
            "body": [
                "Estoy buscando una cámara ligera para un viaje por Perú y Bolivia. Mi presupuesto es de "
                "unos 700 euros. ¿Qué me recomendáis?",
                "Me interesa sobre todo la fotografía de paisajes y la batería.",
            ],
            "reply_author": "Begoña respondió · hace 2 horas",
            "reply": "Yo llevé una compacta con zoom y quedé muy contenta; compra una batería de repuesto.",
            "actions": "Responder   Compartir   Denunciar",
        },
        "screen": {
            "title": "Correo — Bandeja de entrada",
            "sidebar": ["Recibidos", "Destacados", "Enviados", "Borradores", "Archivo", "Papelera"],
            "list": [("Íñigo Fernández", "¿Nos vemos mañana?"), ("Lucía Gómez", "Cambio en la reunión"),
                     ("Renfe Viajes", "Su billete de tren"), ("Marta Ruiz", "Fotos del viaje")],
        },
    },
    "ja": {
        "chat": {
            "contact": "佐藤 花子",
            "messages": [
                ("in", "明日のランチはまだ大丈夫ですか？", "10:41"),
                ("out", "はい、駅の近くのカフェで会いましょう。", "10:42"),
                ("in", "四半期の報告書を持ってきてもらえますか。", "10:44"),
                ("out", "もちろん、今夜二部印刷しておきます。", "10:45"),
                ("in", "本当にありがとうございます！", "10:47"),
                ("out", "どういたしまして、良い夜を。", "10:48"),
            ],
        },
        "mail": {
            "from": "差出人：田中 一郎",
            "subject": "件名：来週の会議の日程変更について",
            "date": "2024年5月14日 9:12",
            "body": [
                "皆様",
                "お疲れ様です。来週水曜日に予定していた会議を、木曜日の午後三時に変更いたします。",
                "資料は前日までに共有フォルダに置いておきますので、事前にご確認ください。",
                "ご不明な点があれば、お気軽にご連絡ください。よろしくお願いいたします。",
            ],
        },
        "forum": {
            "title": "ノートパソコンのファンが止まりません",
            "author": "投稿者 山本 ・ 3時間前",
            "body": [
                "昨日のアップデート以降、何もしていないのにファンが回り続けています。温度は普通です。"
                "同じ症状の方はいませんか。",
                "再起動と電源設定の初期化はすでに試しました。",
            ],
            "reply_author": "鈴木さんの返信 ・ 2時間前",
            "reply": "私も同じでした。前の版に戻したら直りました。来週修正版が出るそうです。",
            "actions": "返信　共有　報告",
        },
        "screen": {
            "title": "メール — 受信トレイ",
            "sidebar": ["受信トレイ", "スター付き", "送信済み", "下書き", "アーカイブ", "迷惑メール"],
            "list": [("佐藤 花子", "明日のランチについて"), ("田中 一郎", "会議の日程変更"),
                     ("旅行センター", "ご予約の確認"), ("高橋 美咲", "旅行の写真")],
        },
    },
    "zh-Hans": {
        "chat": {
            "contact": "王小明",
            "messages": [
                ("in", "明天中午一起吃饭吗？", "11:05"),
                ("out", "好的，在公司楼下的餐厅见。", "11:06"),
                ("in", "能帮我带一下上个月的报告吗？", "11:08"),
                ("out", "没问题，我今晚打印两份。", "11:10"),
                ("in", "太好了，非常感谢！", "11:11"),
                ("out", "不客气，明天见。", "11:12"),
            ],
        },
        "mail": {
            "from": "发件人：李华",
            "subject": "主题：关于下周会议时间调整的通知",
            "date": "2024年5月14日 09:12",
            "body": [
                "各位同事：",
                "原定于下周三举行的部门会议改到周四下午三点，地点不变，仍在三楼会议室。",
                "请大家在周三中午之前把更新后的预算表发给我。",
                "如有疑问，请随时联系我。谢谢！",
            ],
        },
        "forum": {
            "title": "笔记本电脑更新后风扇一直转",
            "author": "发帖人 张伟 · 3小时前",
            "body": [
                "昨天系统更新以后，电脑什么都不做风扇也一直在转，温度看起来是正常的。有没有人遇到过同样的问题？",
                "重启和恢复电源设置都已经试过了。",
            ],
            "reply_author": "刘洋 回复 · 2小时前",
            "reply": "我也遇到过，退回旧版本就好了。听说下周会有修复补丁。",
            "actions": "回复　分享　举报",
        },
        "screen": {
            "title": "邮件 — 收件箱",
            "sidebar": ["收件箱", "已加星标", "已发送", "草稿箱", "归档", "垃圾邮件"],
            "list": [("王小明", "明天一起吃饭"), ("李华", "会议时间调整"),
                     ("旅行服务", "您的订单已确认"), ("陈静", "旅行的照片")],
        },
    },
    "zh-Hant": {
        "chat": {
            "contact": "陳美玲",
            "messages": [
                ("in", "明天中午一起吃飯嗎？", "12:01"),
                ("out", "好啊，在車站旁邊的咖啡廳見。", "12:03"),
                ("in", "可以幫我帶上個月的報告嗎？", "12:05"),
                ("out", "沒問題，我今晚先印兩份。", "12:06"),
                ("in", "太好了，謝謝你的幫忙！", "12:08"),
                ("out", "不客氣，明天見。", "12:09"),
            ],
        },
        "mail": {
            "from": "寄件者：林志強",
            "subject": "主旨：下週會議時間變更通知",
            "date": "2024年5月14日 09:12",
            "body": [
                "各位同仁：",
                "原訂於下週三舉行的部門會議將改到週四下午三點，地點仍在三樓會議室。",
                "請大家在週三中午以前把更新後的預算表寄給我。",
                "如有任何問題，歡迎隨時與我聯絡。謝謝！",
            ],
        },
        "forum": {
            "title": "筆電更新後風扇一直轉",
            "author": "發文者 黃建宏 · 3小時前",
            "body": [
                "昨天系統更新以後，電腦閒置時風扇也一直在轉，溫度看起來是正常的。有沒有人遇過同樣的情況？",
                "重新開機和重設電源設定都已經試過了。",
            ],
            "reply_author": "吳佳穎 回覆 · 2小時前",
            "reply": "我也遇過，退回舊版就好了。聽說下週會推出修正版本。",
            "actions": "回覆　分享　檢舉",
        },
        "screen": {
            "title": "郵件 — 收件匣",
            "sidebar": ["收件匣", "已加星號", "寄件備份", "草稿", "封存", "垃圾郵件"],
            "list": [("陳美玲", "明天一起吃飯"), ("林志強", "會議時間變更"),
                     ("旅遊服務", "您的訂單已確認"), ("張雅婷", "旅行的照片")],
        },
    },
    "ko": {
        "chat": {
            "contact": "김민수",
            "messages": [
                ("in", "내일 점심 같이 먹을 수 있어요?", "12:10"),
                ("out", "네, 역 근처 카페에서 만나요.", "12:12"),
                ("in", "지난달 보고서 좀 가져다줄 수 있어요?", "12:15"),
                ("out", "물론이죠. 오늘 밤에 두 부 출력해 둘게요.", "12:16"),
                ("in", "정말 고마워요!", "12:18"),
                ("out", "천만에요, 좋은 저녁 보내세요.", "12:20"),
            ],
        },
        "mail": {
            "from": "보낸 사람: 이지은",
            "subject": "제목: 다음 주 회의 일정 변경 안내",
            "date": "2024년 5월 14일 오전 9:12",
            "body": [
                "안녕하세요, 여러분.",
                "다음 주 수요일로 예정된 회의가 목요일 오후 세 시로 변경되었습니다. 장소는 삼층 회의실입니다.",
                "수요일 정오까지 수정된 예산안을 보내 주시기 바랍니다.",
                "궁금한 점이 있으면 언제든지 연락 주세요. 감사합니다.",
            ],
        },
        "forum": {
            "title": "업데이트 후 노트북 팬이 계속 돌아요",
            "author": "작성자 박서준 · 3시간 전",
            "body": [
                "어제 업데이트한 뒤로 아무것도 안 하는데도 팬이 계속 돌아갑니다. 온도는 정상입니다. 같은 증상 있는 분 계신가요?",
                "재부팅과 전원 설정 초기화는 이미 해 봤습니다.",
            ],
            "reply_author": "최유진 님의 답글 · 2시간 전",
            "reply": "저도 그랬는데 이전 버전으로 되돌리니까 해결됐어요. 다음 주에 수정판이 나온대요.",
            "actions": "답글   공유   신고",
        },
        "screen": {
            "title": "메일 — 받은편지함",
            "sidebar": ["받은편지함", "중요 편지함", "보낸편지함", "임시보관함", "보관함", "스팸함"],
            "list": [("김민수", "내일 점심 약속"), ("이지은", "회의 일정 변경"),
                     ("여행 센터", "예약이 확인되었습니다"), ("정하늘", "여행 사진")],
        },
    },
}

# The harder screens: each a layout of render.py's with texts of its own.
SCREENS = {
    "dark_de": {
        "contact": "Katrin Vogel",
        "messages": [
            ("in", "Hast du die Unterlagen für die Steuererklärung schon gefunden?", "21:03"),
            ("out", "Ja, alles liegt im grünen Ordner auf dem Schreibtisch.", "21:05"),
            ("in", "Super. Kannst du mir morgen früh die Belege über 450 € schicken?", "21:06"),
            ("out", "Mache ich gleich nach dem Frühstück, versprochen.", "21:08"),
            ("in", "Danke dir! Gute Nacht und schlaf gut.", "21:10"),
        ],
    },
    "scale2_en": {
        "contact": "Marcus Reid",
        "messages": [
            ("in", "Did the movers give you a time for Saturday?", "09:14"),
            ("out", "Between 8 and 10, they said. I'll text when they leave.", "09:16"),
            ("in", "Perfect. I can take the boxes from the garage first.", "09:17"),
            ("out", "Thanks, that would help a lot.", "09:19"),
        ],
    },
    "emoji_en": {
        "contact": "Priya Nair",
        "messages": [
            ("in", "Happy birthday 😊 hope you have a wonderful day", "08:02"),
            ("out", "Thank you so much ❤ that made my morning", "08:10"),
            ("in", "Coffee ☕ at the usual place after work?", "08:12"),
            ("out", "Yes please 😍 I really need one today", "08:15"),
            ("in", "I'm running ten minutes late 😅 sorry", "17:48"),
            ("out", "No worries 😉 I just got here myself", "17:50"),
        ],
    },
    "chat_pt": {
        "contact": "João Araújo",
        "messages": [
            ("in", "Olá! Já recebeste as informações sobre a reunião de amanhã?", "14:02"),
            ("out", "Ainda não. A revisão do orçamento ficou para quando?", "14:05"),
            ("in", "Para sexta-feira, às três horas, na sala de conferências.", "14:06"),
            ("out", "Ótimo. Vou levar as previsões e as notas das lições anteriores.", "14:09"),
            ("in", "As informações estão na pasta partilhada, não te esqueças das peças novas.", "14:11"),
            ("out", "Obrigado, João. Até amanhã, mãe manda lembranças!", "14:12"),
        ],
    },
    "code_en": {
        "contact": "Dev Team",
        "messages": [
            ("in", "The build fails on my machine after pulling main. Any idea?", "11:20", []),
            ("out", "Clear the cache and rebuild from scratch:", "11:22",
             ["rm -rf build/cache", "npm run build -- --clean", "export NODE_ENV=production"]),
            ("in", "That worked, thanks! Where is the setup guide again?", "11:30", []),
            ("out", "It is here: https://docs.example.com/setup/linux?version=4", "11:31", []),
        ],
    },
    "mixed_ja": {
        "contact": "山田 健太",
        "messages": [
            ("in", "新しいMacBook Proはもう届きましたか？", "13:05"),
            ("out", "はい、昨日届きました。Slackの設定もiPhoneから済ませました。", "13:07"),
            ("in", "Google Driveの共有フォルダにPDFを置いておきました。", "13:09"),
            ("out", "ありがとうございます。Zoomの会議は午後3時からですね。", "13:12"),
            ("in", "そうです。PowerPointの資料もお願いします。", "13:14"),
        ],
    },
    "bubbles_zh-Hant": {
        "contact": "黃志明",
        "messages": [
            ("in", "週末要不要一起去爬山？天氣預報說會放晴。", "19:20"),
            ("out", "好啊，我們約早上七點在捷運站門口集合。", "19:22"),
            ("in", "記得帶水和防曬用品，山上沒有商店。", "19:25"),
            ("out", "沒問題，我會準備三明治給大家。", "19:26"),
            ("in", "太棒了，那就這樣決定囉！", "19:28"),
        ],
    },
    "faint_es": {
        "title": "Notas",
        "lines": [
            "Lista de la compra para el sábado",
            "Pan integral, leche, huevos y dos kilos de naranjas.",
            "Recoger el paquete en la oficina de correos antes de las seis.",
            "Llamar a la clínica para cambiar la cita del dentista.",
            "Revisar la factura de la luz, parece más alta que el mes pasado.",
            "Comprar un regalo para el cumpleaños de Marta el jueves.",
        ],
    },
    "mail12_en": {
        "subject": "Re: Venue for the spring workshop",
        "from": "From: Olivia Grant <olivia.grant@example.org>",
        "date": "Wed, 6 Mar 2024, 16:40",
        "body": [
            "Hi Tom,",
            "Thanks for the quick answer. I have booked the large room on the second floor for both days, "
            "with the projector and the coffee service at ten and at three. The caterer needs the final "
            "number of guests by Friday, so please let me know if anyone cancels.",
            "I'll send the agenda to everyone on Monday.",
        ],
        "quote_head": "On Tue, 5 Mar 2024 at 11:02, Tom Baker <tom.baker@example.org> wrote:",
        "quote": [
            "Hello Olivia, could you check whether the conference centre still has a room for thirty "
            "people on the 18th and 19th of April? We would need a projector, a whiteboard and enough "
            "tables for group work. Lunch can be outside.",
            "Best regards, Tom",
        ],
        "signature": ["Olivia Grant", "Events Coordinator, Northfield Institute", "Phone: +44 20 7946 0321"],
    },
    "letter_fr": {
        "masthead": "La Lettre du Quartier",
        "issue": "Numéro 42 · mars 2024",
        "headline": "« Un jardin pour tous » : le projet avance",
        "body": [
            "Après des mois de travail, le jardin partagé de la rue des Lilas ouvrira ses portes à la fin "
            "du mois. Chacun pourra y cultiver sa parcelle, à côté de l’ancienne école.",
            "« C’est une œuvre collective », explique Mme Lefèbvre, qui coordonne les bénévoles. Les "
            "habitants ont déjà planté des pommiers, des cerisiers et un grand massif de lavande.",
            "Une fête d’inauguration aura lieu le samedi 30 mars à 14 h : venez nombreux, avec vos "
            "enfants et vos voisins ! Des ateliers de compostage seront proposés toute l’après-midi.",
        ],
        "footer": "Se désabonner · Voir la version en ligne · Nous écrire",
    },
    "webmail_zh-Hans": {
        "brand": "企业邮箱",
        "search": "搜索邮件、联系人",
        "user": "张伟",
        "folders": ["写信", "收件箱 (12)", "星标邮件", "已发送", "草稿箱", "已删除", "垃圾邮件", "我的文件夹", "客户资料", "项目归档"],
        "list": [
            ("李华", "09:12", "关于下周会议时间调整的通知", "原定于下周三举行的部门会议改到周四"),
            ("王小明", "昨天", "项目进度报告", "附件是本月的项目进度，请查收"),
            ("陈静", "昨天", "报销单已经审批", "您提交的差旅报销单已经通过审批"),
            ("刘洋", "周一", "新员工培训安排", "培训将在三楼会议室进行，请准时参加"),
            ("系统通知", "5月10日", "您的邮箱容量即将用完", "请及时清理不需要的邮件和附件"),
            ("赵敏", "5月9日", "周末聚餐", "这周六晚上六点，公司对面的饭店"),
            ("孙磊", "5月8日", "合同修改意见", "我对第三条和第五条做了一些修改"),
        ],
        "subject": "关于下周会议时间调整的通知",
        "from": "发件人：李华 <lihua@example.cn>",
        "to": "收件人：市场部全体同事",
        "date": "时间：2024年5月14日 09:12",
        "body": [
            "各位同事：",
            "原定于下周三举行的部门会议改到周四下午三点，地点不变，仍在三楼会议室。",
            "这次会议主要讨论下个季度的市场计划和预算，请大家提前准备好各自负责项目的进展情况。",
            "请大家在周三中午之前把更新后的预算表发给我，我会汇总后发给领导。",
            "如有疑问，请随时联系我。谢谢！",
            "李华",
            "市场部",
        ],
    },
    "messenger_ko": {
        "brand": "메신저",
        "search": "대화방, 친구 검색",
        "list": [
            ("김민수", "오후 3:42", "내일 점심 같이 먹을 수 있어요?", "2"),
            ("이지은", "오후 1:15", "회의 자료 보내 드렸습니다", "5"),
            ("박서준", "오전 11:05", "주말에 등산 갈래?", ""),
            ("최유진", "오전 9:30", "사진 잘 받았어요, 고마워요", "1"),
            ("가족 단톡방", "어제", "엄마: 저녁 먹으러 와라", "12"),
            ("정하늘", "어제", "택배 도착했대요", ""),
            ("회사 동기 모임", "5월 12일", "다음 모임은 강남역에서 해요", ""),
        ],
        "contact": "김민수",
        "day": "2024년 5월 14일 화요일",
        "messages": [
            ("in", "민수 씨, 오늘 회의 잘 끝났어요?", "오후 3:30"),
            ("out", "네, 생각보다 빨리 끝났어요. 결과는 내일 공유할게요.", "오후 3:35"),
            ("in", "수고 많으셨어요. 내일 점심 같이 먹을 수 있어요?", "오후 3:42"),
            ("out", "좋아요! 역 근처 새로 생긴 식당 어때요?", "오후 3:44"),
        ],
        "input": "메시지를 입력하세요",
    },
}
